#include "AdaptorImages.h"

#include <pylexada/IconList.h>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/module.h>

#include <memory>
#include <system_error>

namespace pylex::adaptors {

namespace {

std::unique_ptr<wxImageList>& Images() {
  static std::unique_ptr<wxImageList> images;
  return images;
}

// The icon file as one 16 x 16 image; -1 for a missing, unreadable or wrongly sized file.
int AppendIcon(wxImageList& images, const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return -1;
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxLogNull quiet;  // a damaged file just has no image
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG)) return -1;
  if (image.GetWidth() != images.GetSize().x || image.GetHeight() != images.GetSize().y) return -1;
  return images.Add(wxBitmap(image));
}

// The images go with wx's own clean-up, after the last window and before the toolkit.
class AdaptorImagesModule : public wxModule {
 public:
  bool OnInit() override { return true; }
  void OnExit() override { ClearAdaptorImages(); }

 private:
  wxDECLARE_DYNAMIC_CLASS(AdaptorImagesModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(AdaptorImagesModule, wxModule);

}  // namespace

void BuildAdaptorImages(const std::filesystem::path& programFolder) {
  if (Images()) return;
  AdaptorIcons().Clear();  // indices of no image list of ours
  Images() = std::make_unique<wxImageList>(16, 16, false, 4);
  wxImageList& images = *Images();
  AdaptorIcons().Build([&](const AdaptorInfo& info) { return AppendIcon(images, IconFile(programFolder, info)); });
}

wxImageList* AdaptorImageList() { return Images().get(); }

void ClearAdaptorImages() {
  Images().reset();
  AdaptorIcons().Clear();
}

}  // namespace pylex::adaptors
