#pragma once
// The adaptor icons as the trees' image list: built once per run from the registrations (the
// program's icons and each plug-in's, PNG files under the program folder's Support/Icons/), set
// by every tree that shows design objects, and gone when the program ends.
#include <wx/imaglist.h>

#include <filesystem>

namespace pylex::adaptors {

// Fills the icon list after the program's and the plug-ins' registrations; once built, later
// calls change nothing.
void BuildAdaptorImages(const std::filesystem::path& programFolder);
// The images (null before BuildAdaptorImages); trees set it, they do not take it over.
wxImageList* AdaptorImageList();
// Deletes the images and empties the icon list (at the end of the run; the trees are gone).
void ClearAdaptorImages();

}  // namespace pylex::adaptors
