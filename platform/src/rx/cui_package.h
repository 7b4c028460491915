#pragma once
// Reading the menu group a customization file names. A CUIx file is a zip
// package of XML parts; the part "MenuGroup.cui" holds the group. A plain CUI
// file is that XML part on its own.
#include <string>

namespace cad::cui {

// Reads the menu group name of the customization file PATH into GROUP (empty
// when the file names none). False with ERROR when the file cannot be read or
// is neither a package nor a customization part.
bool ReadMenuGroup(const std::string& path, std::wstring& group, std::string& error);

// The group name in the XML text of a menu-group part, or empty.
std::wstring MenuGroupFromXml(const std::string& xml);

}  // namespace cad::cui
