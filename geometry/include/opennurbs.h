// The openNURBS geometry types this code base relies on: points and vectors,
// arrays, lines and polylines, planes, circles and arcs, NURBS curves,
// meshes and their topology.
#pragma once

#include "on_arc.h"
#include "on_array.h"
#include "on_circle.h"
#include "on_curve.h"
#include "on_defines.h"
#include "on_interval.h"
#include "on_line.h"
#include "on_mesh.h"
#include "on_mesh_topology.h"
#include "on_nurbs_curve.h"
#include "on_plane.h"
#include "on_point.h"
#include "on_point_array.h"
#include "on_polyline.h"
#include "on_progress.h"
