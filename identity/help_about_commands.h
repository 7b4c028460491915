#pragma once
// The help and about commands.

// Opens Morvane.chm beside the module with the shell, or says it cannot.
void HelpCommand();

// Shows the about box with the product caption.
void AboutCommand();
