#pragma once
// Placement: the one way an entity enters the drawing. The caller has just made
// ENTITY with new; it is still open when these return, whether or not it was
// appended, and the caller closes it.
#include "cad/cmcolor.h"
#include "cad/cstring.h"
#include "cad/db.h"

// Puts ENTITY on LAYERNAME (added when missing; an empty name leaves the layer
// alone), gives it COLOR and appends it to OWNER, or to model space of the
// working database when OWNER is null. 0, or the status of the first step that
// failed.
Acad::ErrorStatus PlaceEntity(AcDbEntity* entity, const CString& layerName, const AcCmColor& color,
                              AcDbBlockTableRecord* owner);

// Puts ENTITY on LAYERNAME; an empty name does nothing and answers 0.
Acad::ErrorStatus SetEntityLayer(AcDbEntity* entity, const CString& layerName);

// The id of layer NAME in the working database, adding the layer when missing.
Acad::ErrorStatus GetLayerId(const CString& name, AcDbObjectId& id);

// Appends ENTITY to OWNER (left open), or to model space when OWNER is null.
Acad::ErrorStatus AppendEntity(AcDbEntity* entity, AcDbObjectId& id, AcDbBlockTableRecord* owner);
