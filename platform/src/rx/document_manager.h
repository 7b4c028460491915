#pragma once
// The host's document manager with its one document, "Drawing1.dwg".
namespace cad::documents {

// Opens the document on a new drawing, made the working database.
void Start();
// Tells the reactors the document goes, then frees its drawing.
void CloseDocument();
// Shuts the manager down: acDocManagerPtr() answers null from here on.
void Stop();
// Replaces the document's drawing with a new empty one.
void NewDrawing();

}  // namespace cad::documents
