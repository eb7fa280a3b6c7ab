// The member, glass and project dialogs on a virtual display, opened through their runners as the
// pane's buttons open them: each is driven while it is modal, and the runner's answer checked.
#include "AdaptorTestKit.h"
#include "ShippedKernel.h"

#include <calccore/QUNMembers.h>  // before X11's macros

#include <testsupport/ThumbnailRows.h>
#include <testsupport/WxTestEnvironment.h>

#include "BeamWindows.h"
#include "DialogSplitterWindow.h"
#include "DialogWindows.h"
#include "MemberWindows.h"
#include "PoleWindows.h"

#include <pylexada/Dialogs.h>
#include <pylexada/MemberItems.h>

#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/splitter.h>
#include <wx/uiaction.h>
#include <wx/treectrl.h>
#include <uiframe/ThumbnailCtrl.h>
#include "SlideFixture.h"
#include <winapi/Profile.h>

#include <filesystem>
#include <unistd.h>

#include <functional>

using namespace pylex::adaptors;

namespace {

using lumora::testing::Repaint;
using lumora::testing::WaitIdle;

// Drives the dialog of type D once its runner has shown it and the display shows it (the call
// runs in the dialog's own event loop); a dialog the drive leaves open is cancelled, so a failing
// check never hangs the test.
template <class D>
void WhenOpen(std::function<void(D&)> drive) {
  // The drive is queued, not run, so WhenOpen must come before the call that opens the dialog,
  // whose modal loop then picks the lambda up. The drive is captured by copy because WhenOpen has
  // returned by then; whatever the drive itself holds by reference must outlive the dialog.
  wxTheApp->CallAfter([drive] {
    D* dialog = lumora::testing::WaitForWindow<D>();
    if (!dialog) {
      ADD_FAILURE() << "no dialog opened";
      return;
    }
    drive(*dialog);
    // An ASSERT inside a drive returns from the drive alone, so control still reaches this line.
    // After a drive that pressed OK or Cancel the dialog is no longer modal and its own answer
    // stands.
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
  });
}

// Hands the click straight to the button's handler and returns when the handler has finished, so a
// button that opens another dialog blocks here until that one closes. A disabled button would
// react too, which is why the tests check IsEnabled separately. On a null button the test is
// marked failed but the calling drive goes on.
void Press(wxWindow* button) {
  ASSERT_NE(button, nullptr);
  wxCommandEvent e(wxEVT_BUTTON, button->GetId());
  e.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(e);
}

// SetSelection changes the choice without sending an event, so the event a user's pick would cause
// is built by hand, with the index in its int field.
void Choose(wxChoice* choice, int index) {
  choice->SetSelection(index);
  wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
  e.SetEventObject(choice);
  e.SetInt(index);
  choice->GetEventHandler()->ProcessEvent(e);
}

// Works for any list class with SetItemState, GetId and an event handler, and so serves both the
// profile browser's and the glass editor's lists.
template <class List>
void SelectRow(List* list, int row) {
  list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  wxListEvent e(wxEVT_LIST_ITEM_SELECTED, list->GetId());
  e.SetEventObject(list);
  // Handlers read the row through GetIndex(), which returns this field; a fresh event does not
  // name the selected row.
  e.m_itemIndex = row;
  list->GetEventHandler()->ProcessEvent(e);
}

// Counts the pixels whose red, green and blue (0 to 255) satisfy the match; the bool adds 0 or 1.
// The callers mostly compare the count with a lower bound, so that small differences in drawing do
// not matter.
int Pixels(const wxImage& image, const std::function<bool(int, int, int)>& match) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) n += match(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  return n;
}

// The dialog runners live inside the kernel's lifetime: they are installed after the base fixture
// is up and removed before it goes down.
class MemberGui : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    // A fatal failure in the base SetUp leaves that function only, so without this check the
    // runners would be installed on a kernel that did not come up.
    if (HasFatalFailure()) return;
    InstallDialogRunners(nullptr);
  }
  void TearDown() override {
    RemoveDialogRunners();
    // Lets pending events and deferred window deletions run while the kernel still exists.
    WaitIdle();
    ShippedKernel::TearDown();
  }
};

// The runner takes the text by reference: OK answers true and replaces it, Cancel answers false
// and leaves it as it was, although the control held other text.
TEST_F(MemberGui, ProjectDescriptionOkWritesTheTextAndCancelKeepsIt) {
  std::string text = "一期工程";
  WhenOpen<CProjectDescDialogWx>([](CProjectDescDialogWx& d) {
    EXPECT_EQ(d.GetTitle(), wxString::FromUTF8("工程说明信息对话框"));
    EXPECT_EQ(d.Text()->GetValue(), wxString::FromUTF8("一期工程"));
    // The line break must survive the way from the control back to the string.
    d.Text()->SetValue(wxString::FromUTF8("一期工程\n二期工程"));
    Press(d.FindWindow(wxID_OK));
  });
  EXPECT_TRUE(Dialogs().projectDesc(text));
  EXPECT_EQ(text, "一期工程\n二期工程");

  WhenOpen<CProjectDescDialogWx>([](CProjectDescDialogWx& d) {
    d.Text()->SetValue("x");
    Press(d.FindWindow(wxID_CANCEL));
  });
  EXPECT_FALSE(Dialogs().projectDesc(text));
  EXPECT_EQ(text, "一期工程\n二期工程");
}

// The type goes in as the index of the checked picture and comes back as the index of the clicked
// one, here from 1 to 0. The blue caption follows the check mark.
TEST_F(MemberGui, SectionPartChooserShowsBothPicturesAndTakesTheClickedOne) {
  int type = 1;
  WhenOpen<CBeamWTRatioDialogWx>([](CBeamWTRatioDialogWx& d) {
    EXPECT_EQ(d.GetTitle(), wxString::FromUTF8("横梁截面部位类型选择"));
    EXPECT_EQ(d.Caption(0)->GetLabel(), wxString::FromUTF8("截面自由挑出类型"));
    EXPECT_EQ(d.Caption(1)->GetLabel(), wxString::FromUTF8("双侧加肋类型"));
    EXPECT_TRUE(d.Picture(1)->IsChecked());
    EXPECT_EQ(d.Caption(1)->GetForegroundColour(), wxColour(0, 0, 255));
    for (int t = 0; t < 2; ++t) {
      // The pixels are read from the screen, so the picture must have been painted before it is
      // grabbed.
      ASSERT_TRUE(Repaint(d.Picture(t)));
      EXPECT_GT(Pixels(lumora::testing::GrabScreen(d.Picture(t)), [](int r, int g, int b) { return r > 180 && g < 60 && b < 60; }), 50)
          << "the checked part of picture " << t << " is drawn in red";
    }
    // The click goes to the picture's handler directly, without moving the pointer; checking one
    // picture must uncheck the other.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    d.Picture(0)->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(d.Picture(0)->IsChecked());
    EXPECT_FALSE(d.Picture(1)->IsChecked());
    EXPECT_EQ(d.Caption(0)->GetForegroundColour(), wxColour(0, 0, 255));
    Press(d.FindWindow(wxID_OK));
  });
  EXPECT_TRUE(Dialogs().beamWTRatio(type));
  EXPECT_EQ(type, 0);
}

TEST_F(MemberGui, ProfileBrowserOpensAtTheCurrentProfileAndReturnsTheChosenOne) {
  // Name, id and kind. Kind 1 opens the browser on profiles and kind 0 on sketches, and Text()
  // gives the name with the id in brackets, so the choice below ends as id 5.
  ProSldSelection selection("明框立柱 60×100×2.5", 1, 1);
  WhenOpen<CProfileSelectDialogWx>([](CProfileSelectDialogWx& d) {
    EXPECT_EQ(d.GetTitle(), wxString::FromUTF8("型材选择"));
    // This id belongs to the clear button, which the sketch browser has and the profile browser
    // lacks.
    EXPECT_EQ(d.FindWindow(wxID_HIGHEST + 1), nullptr) << "no clear button for a profile";
    ASSERT_TRUE(d.Tree()->GetSelection().IsOk());
    EXPECT_EQ(d.Tree()->GetItemText(d.Tree()->GetSelection()), wxString::FromUTF8("明框幕墙立柱"));
    auto* list = d.List();
    ASSERT_EQ(list->GetItemCount(), 10);
    const long current = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    ASSERT_GE(current, 0);
    EXPECT_EQ(list->GetItemText(current), wxString::FromUTF8("明框立柱 60×100×2.5"));
    EXPECT_TRUE(d.Info()->GetValue().Contains("151.198"));
    EXPECT_TRUE(d.FindWindow(wxID_OK)->IsEnabled());

    // The thumbnails are the library's slides: more than the red frame is drawn (after the items,
    // one by one).
    EXPECT_TRUE(lumora::testing::WaitFor([&] { return d.ThumbnailsDrawn(); }));
    const wxImage thumb = d.List()->GetImageList(wxIMAGE_LIST_NORMAL)->GetBitmap(0).ConvertToImage();
    // Counts pixels that are neither dark nor red: white (255, 255, 255) counts, while pure red
    // (255, 0, 0) passes the sum of 200 but is excluded as the frame. A thumbnail with nothing but
    // its frame would give 0.
    EXPECT_GT(Pixels(thumb, [](int r, int g, int b) { return r + g + b > 200 && !(r > 200 && g < 50 && b < 50); }), 20);

    // The row is looked up by its text, so the test does not depend on the order of the folder's
    // profiles; -1 means not found.
    long other = -1;
    for (long i = 0; i < list->GetItemCount(); ++i)
      if (list->GetItemText(i) == wxString::FromUTF8("明框立柱 60×160×3.5")) other = i;
    ASSERT_GE(other, 0);
    SelectRow(list, static_cast<int>(other));
    EXPECT_TRUE(d.Info()->GetValue().Contains(wxString::FromUTF8("型材面积")));
    Press(d.FindWindow(wxID_OK));
  });
  EXPECT_TRUE(Dialogs().proSld(selection));
  EXPECT_EQ(selection.Text(), "明框立柱 60×160×3.5(5)");
  EXPECT_EQ(selection.kind, 1);
}

// The browser's thumbnail of a slide that fills a square and then draws a line across it shows
// the line over the fill, as the toolkit's and Archivist's lists do (one renderer for all).
TEST_F(MemberGui, ProfileBrowserThumbnailsShowTheLinesASlideDrawsOverItsFill) {
  // Thumbnail is called on the class itself, so no dialog needs to be open for this check.
  const wxImage image = CProfileSelectDialogWx::Thumbnail(slidefixture::FillThenLine()).ConvertToImage();
  ASSERT_EQ(image.GetWidth(), 100);
  ASSERT_EQ(image.GetHeight(), 90);
  const slidefixture::Crossing at = slidefixture::CrossingOf(100, 90);
  auto pixel = [&](int x, int y) {
    return slidefixture::Rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
  };
  EXPECT_EQ(pixel(at.x, at.y), slidefixture::kLine) << "the line over the fill";
  // Five pixels above the crossing the line has left the column, so the fill must show there; the
  // corner pixel checked next belongs to the frame.
  EXPECT_EQ(pixel(at.x, at.y - 5), slidefixture::kFill);
  EXPECT_EQ(pixel(0, 0), slidefixture::kFrame);
}

// A folder of more profiles than fit side by side: its thumbnails are laid out in rows within
// the pane's width, left to right then a row down, and nothing scrolls sideways. The current
// profile, the folder's last, is in view when the browser opens.
TEST_F(MemberGui, ProfileBrowserLaysTheThumbnailsInRowsWithinItsWidth) {
  ProSldSelection selection("明框立柱 80×300×5.0", 10, 1);
  WhenOpen<CProfileSelectDialogWx>([](CProfileSelectDialogWx& d) {
    ASSERT_EQ(d.List()->GetItemCount(), 10);
    // The list is measured once the layout and scrolling left for idle time are done.
    WaitIdle();
    // Rows count from 0, so the last of ten profiles is row 9.
    ASSERT_EQ(d.List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 9);
    wxRect current;
    ASSERT_TRUE(d.List()->GetItemRect(9, current));
    EXPECT_TRUE(current.y >= 0 && current.GetBottom() < d.List()->GetClientSize().y)
        << "the current profile lies at " << current.y << "+" << current.height << " in " << d.List()->GetClientSize().y;
    // Two widths in turn, so the rows are checked again after the dialog has been narrowed and not
    // just as first laid out.
    for (const int width : {820, 720}) {
      SCOPED_TRACE(testing::Message() << "dialog " << width);
      d.SetSize(width, 560);
      WaitIdle();
      lumora::testing::ExpectThumbnailRows(*d.List());
    }
    // The picture saved below is for looking at and no check reads it; waiting here lets it show
    // the finished thumbnails.
    lumora::testing::WaitFor([&] { return d.ThumbnailsDrawn(); });
    Repaint(&d);
    lumora::testing::GrabScreen(&d).SaveFile(
        wxString::FromUTF8((std::filesystem::temp_directory_path() / "profile-browser-thumbnails.png").string()),
        wxBITMAP_TYPE_PNG);
    Press(d.FindWindow(wxID_CANCEL));
  });
  EXPECT_FALSE(Dialogs().proSld(selection));
}

// A profile gone from the library opens the browser at the roots; the thermally broken
// profiles, under a root of their own, can be chosen.
TEST_F(MemberGui, ProfileBrowserOnAMissingProfileReachesTheThermallyBrokenOnes) {
  // The id 9999 matches no profile, so nothing is selected: the list stays empty and OK stays
  // disabled until a folder and a profile are picked.
  ProSldSelection selection("旧型材", 9999, 1);
  WhenOpen<CProfileSelectDialogWx>([](CProfileSelectDialogWx& d) {
    wxTreeCtrl* tree = d.Tree();
    EXPECT_EQ(d.List()->GetItemCount(), 0);
    EXPECT_FALSE(d.FindWindow(wxID_OK)->IsEnabled());
    wxTreeItemIdValue cookie;
    wxTreeItemId insulated;
    // The library's root folders are the children of the control's own root item, and the cookie
    // carries the position from one call to the next.
    for (wxTreeItemId root = tree->GetFirstChild(tree->GetRootItem(), cookie); root.IsOk();
         root = tree->GetNextChild(tree->GetRootItem(), cookie)) {
      EXPECT_TRUE(tree->IsExpanded(root));
      if (tree->GetItemText(root) == wxString::FromUTF8("隔热型材")) insulated = root;
    }
    ASSERT_TRUE(insulated.IsOk());
    // SelectItem sends the control's selection event, and that fills the list with the folder's
    // profiles.
    tree->SelectItem(insulated);
    ASSERT_EQ(d.List()->GetItemCount(), 4);
    // The items came at once; every picture follows.
    ASSERT_TRUE(lumora::testing::WaitFor([&] { return d.ThumbnailsDrawn(); }));
    for (int i = 0; i < 4; ++i) {
      const wxImage thumb = d.List()->GetImageList(wxIMAGE_LIST_NORMAL)->GetBitmap(i).ConvertToImage();
      EXPECT_GT(Pixels(thumb, [](int r, int g, int b) { return r + g + b > 200 && !(r > 200 && g < 50 && b < 50); }), 20) << i;
    }
    SelectRow(d.List(), 0);
    Press(d.FindWindow(wxID_OK));
  });
  EXPECT_TRUE(Dialogs().proSld(selection));
  EXPECT_EQ(selection.Text(), "隔热横梁 60×80×2.5(40)");
}

// The browser opens where it was left: its size always, its splitter only after a confirmed
// choice.
TEST_F(MemberGui, ProfileBrowserKeepsItsPlacementAndTheSplitterOfAConfirmedChoice) {
  // The process id in the name keeps test programs running at the same time from sharing one
  // settings file.
  const auto file = std::filesystem::temp_directory_path() / ("member_gui_profile_" + std::to_string(::getpid()) + ".txt");
  winapi::Profile profile(winapi::Registry(file), "Lumora", "Pylex");
  // The dialog reaches the settings through this shared pointer, which refers to a local object.
  // It is set back to null at the end of the test, before the object is destroyed.
  CProfileSecectDlg::SettingsProfile() = &profile;
  // The tree sits in a pane window inside the outer splitter, so the splitter is the tree's
  // grandparent; the inner splitter is reached from the list in the same way.
  auto splitter = [](CProfileSelectDialogWx& d) { return wxDynamicCast(d.Tree()->GetParent()->GetParent(), wxSplitterWindow); };
  ProSldSelection selection("明框立柱 60×100×2.5", 1, 1);
  WhenOpen<CProfileSelectDialogWx>([&](CProfileSelectDialogWx& d) {
    d.SetSize(800, 560);
    splitter(d)->SetSashPosition(210);
    WaitIdle();
    // The arrow on the bar between the thumbnails and the section values squeezes the lower pane.
    auto* inner = dynamic_cast<CDialogSplitterWindow*>(d.List()->GetParent()->GetParent());
    ASSERT_NE(inner, nullptr);
    const int open = inner->GetSashPosition();
    wxUIActionSimulator mouse;
    // The simulator works in screen coordinates, so the point on the button, 25 pixels from its
    // left edge and at half its height, is converted first.
    mouse.MouseMove(inner->ClientToScreen(inner->ButtonRect().GetPosition() + wxPoint(25, inner->ButtonRect().height / 2)));
    // The move has to be processed before the click, so that the click meets a window that knows
    // the pointer is over its button.
    WaitIdle();
    mouse.MouseClick();
    WaitIdle();
    // The sash position is measured from the top, so a larger value means a smaller lower pane.
    EXPECT_GT(inner->GetSashPosition(), open + 50);
    Press(d.FindWindow(wxID_OK));
  });
  EXPECT_TRUE(Dialogs().proSld(selection));
  // The key names the splitter by its decimal id, and 59648 is 0xE900; the collapsed inner
  // splitter, 0xE901, stores a negative position instead.
  EXPECT_EQ(profile.getInt("splt\\init_v59648", "VertSplitPos", 0), 210);
  EXPECT_LT(profile.getInt("splt\\init_h59649", "HorizSplitPos", 0), 0);  // kept collapsed
  EXPECT_EQ(profile.getInt("ZQ_PROFILESELECTDLG", "Width", 0), 800);
  WhenOpen<CProfileSelectDialogWx>([&](CProfileSelectDialogWx& d) {
    EXPECT_EQ(d.GetSize().GetWidth(), 800);
    EXPECT_EQ(splitter(d)->GetSashPosition(), 210);
    WaitIdle();
    auto* inner = dynamic_cast<CDialogSplitterWindow*>(d.List()->GetParent()->GetParent());
    // Collapsed means the sash's lower edge lies at the bottom of the window, give or take 2
    // pixels.
    EXPECT_GE(inner->GetSashPosition() + inner->GetSashSize(), inner->GetClientSize().GetHeight() - 2);  // reopened collapsed
    // Both the size and the splitter are changed before Cancel, so the checks after it can tell
    // them apart: the width goes from 800 to 760, while the splitter stays at 210 and not 120.
    d.SetSize(760, 520);
    splitter(d)->SetSashPosition(120);
    WaitIdle();
    Press(d.FindWindow(wxID_CANCEL));
  });
  EXPECT_FALSE(Dialogs().proSld(selection));
  EXPECT_EQ(profile.getInt("splt\\init_v59648", "VertSplitPos", 0), 210);  // not kept on Cancel
  EXPECT_EQ(profile.getInt("ZQ_PROFILESELECTDLG", "Width", 0), 760);        // kept however it closes
  CProfileSecectDlg::SettingsProfile() = nullptr;
  std::filesystem::remove(file);
}

// Cancel leaves the selection alone, id 44 included. The clear button closes the dialog by itself
// with a true answer and sets the id to 0, so the caller sees a change.
TEST_F(MemberGui, SketchBrowserClearButtonAndCancel) {
  ProSldSelection selection("立柱简支梁计算简图", 44, 0);
  WhenOpen<CProfileSelectDialogWx>([](CProfileSelectDialogWx& d) {
    EXPECT_EQ(d.GetTitle(), wxString::FromUTF8("示意图选择"));
    EXPECT_EQ(d.Tree()->GetItemText(d.Tree()->GetSelection()), wxString::FromUTF8("计算简图"));
    Press(d.FindWindow(wxID_CANCEL));
  });
  EXPECT_FALSE(Dialogs().proSld(selection));
  EXPECT_EQ(selection.id, 44);

  WhenOpen<CProfileSelectDialogWx>([](CProfileSelectDialogWx& d) { Press(d.FindWindow(wxID_HIGHEST + 1)); });
  EXPECT_TRUE(Dialogs().proSld(selection));
  EXPECT_EQ(selection.Text(), "示意图(0)");
}

TEST_F(MemberGui, GlassLayerEditorBuildsAnInsulatingUnit) {
  QUNGLayerStructs layers;
  // The stack starts as one pane of 6 mm, and the editor proposes a gas layer to follow it.
  layers.Add(QUNGLayerStruct(0, 6, "普通玻璃"));
  WhenOpen<CGlassLayerDialogWx>([](CGlassLayerDialogWx& d) {
    EXPECT_EQ(d.GetTitle(), wxString::FromUTF8("玻璃结构信息对话框"));
    EXPECT_EQ(d.Layers()->GetItemCount(), 1);
    EXPECT_EQ(d.TypeList()->GetStringSelection(), wxString::FromUTF8("空气层"));
    EXPECT_EQ(d.ThicknessBox()->GetValue(), "6");
    EXPECT_TRUE(d.AirTempEdit()->IsEnabled());
    EXPECT_TRUE(d.Action(1)->IsEnabled()) << "the first layer is selected, to modify at once";
    EXPECT_EQ(d.Layers()->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    // The thickness has to be set before 增加 is pressed, since the new layer takes its values from
    // the controls.
    d.ThicknessBox()->SetValue("12");
    Press(d.Action(0));  // 增加: the gas layer
    // Type 0 is a glass pane, for which the air temperature has no use.
    Choose(d.TypeList(), 0);
    EXPECT_FALSE(d.AirTempEdit()->IsEnabled());
    EXPECT_FALSE(d.FindWindow(wxID_OK)->IsEnabled()) << "the stack ends with gas";
    Press(d.Action(0));  // 增加: the inner pane
    ASSERT_EQ(d.Layers()->GetItemCount(), 3);
    EXPECT_EQ(d.Layers()->GetItemText(1, 3), "12");
    EXPECT_EQ(d.Layers()->GetItemText(1, 4), "-1,10");
    EXPECT_TRUE(d.FindWindow(wxID_OK)->IsEnabled());
    SelectRow(d.Layers(), 0);
    EXPECT_TRUE(d.Action(1)->IsEnabled());
    // Action 3 moves the selected layer up; action 0 adds a layer and action 1 modifies the
    // selected one.
    EXPECT_FALSE(d.Action(3)->IsEnabled()) << "the first layer cannot move up";
    Press(d.FindWindow(wxID_OK));
  });
  EXPECT_TRUE(Dialogs().glassLayers(layers));
  ASSERT_EQ(layers.GetCount(), 3);
  EXPECT_EQ(layers.GetDescString(), "共3层结构");
  EXPECT_TRUE(layers.IsValid());
  EXPECT_EQ(layers.GetAt(1).GetThickness(), 12);

  // A true answer means that the stack was changed, not merely that OK was pressed.
  WhenOpen<CGlassLayerDialogWx>([](CGlassLayerDialogWx& d) { Press(d.FindWindow(wxID_OK)); });
  EXPECT_FALSE(Dialogs().glassLayers(layers)) << "an unchanged stack is no change";
}

TEST_F(MemberGui, MullionModelEditorRebuildsTheModelFromSegments) {
  auto* pole = new QUNPole(check);
  WhenOpen<CPoleInfoEditDlgWx>([](CPoleInfoEditDlgWx& d) {
    EXPECT_EQ(d.GetTitle(), wxString::FromUTF8("立柱支座信息编辑"));
    // The inner drive is queued before the segment button is pressed, because that press does not
    // return until the length dialog has closed. The inner dialog's own loop runs the drive.
    WhenOpen<CDialog_PoleLength>([](CDialog_PoleLength& input) {
      EXPECT_FALSE(input.FindWindow(wxID_OK)->IsEnabled());
      // One trailing plus is accepted as input still being typed, while two in a row are refused
      // with a reason and OK is disabled.
      input.Text()->SetValue("3000+");
      EXPECT_EQ(input.StatusLine()->GetLabel(), wxString::FromUTF8("解析正确"));
      input.Text()->SetValue("3000++4000");
      EXPECT_EQ(input.StatusLine()->GetLabel(), wxString::FromUTF8("多个'+'字符"));
      EXPECT_FALSE(input.FindWindow(wxID_OK)->IsEnabled());
      input.Text()->SetValue("3000+4000");
      std::string asked;
      // Replaces the question asked before the model is rebuilt, so that no further box opens, and
      // keeps its text for checking: 3000 + 4000 gives 7000 mm. The captured string lives long
      // enough because Press returns after the question has been asked.
      input.confirm = [&asked](const std::string& text) {
        asked = text;
        return true;
      };
      Press(input.FindWindow(wxID_OK));
      EXPECT_NE(asked.find("总长为: 7000mm。"), std::string::npos) << asked;
    });
    Press(d.SegmentButton());
    // Three nodes and two elements on the canvas; the picked middle node's items in the list.
    CDrawWndBase& canvas = d.CanvasWindow()->Canvas();
    EXPECT_EQ(canvas.Objects().size(), 5u);
    // The input is in millimetres and the canvas in metres, so 7000 becomes 7 and the middle node
    // lies at y = 3.
    EXPECT_DOUBLE_EQ(canvas.GetLength(), 7);
    long middle = 0;
    for (const auto& [id, o] : canvas.Objects())
      if (CPoleSupport::Cast(o.get()) && o->GetFirstPoint().y == 3) middle = id;
    d.ShowProperties(middle);
    // The first child of the root is a group, and its first item is the node's position.
    wxPGProperty* y = d.Properties()->GetFirstChild(d.Properties()->GetRoot())->Item(0);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->GetLabel(), wxString::FromUTF8("位置(m)"));
    EXPECT_EQ(y->GetValueAsString(), "3");
    EXPECT_FALSE(d.Control("增加板线")->IsEnabled()) << "panel lines belong to the concentrated model";
    Press(d.FindWindow(wxID_OK));
  });
  EXPECT_TRUE(Dialogs().poleModel(*pole));
  EXPECT_EQ(pole->GetCalcLength(), 7);
  EXPECT_NE(pole->GetPoleDivInfo().GetContext().find("nodelist"), std::string::npos);

  WhenOpen<CPoleInfoEditDlgWx>([](CPoleInfoEditDlgWx& d) { Press(d.FindWindow(wxID_OK)); });
  EXPECT_FALSE(Dialogs().poleModel(*pole)) << "an unedited model is no change";
}

// Values typed into the mullion editor's list are kept as typed, whether Return takes them or OK
// is pressed with the value still in its editor: a support moved to 1.5 m, a load at 2 m of
// 2.5 kN reach the model. A value the model cannot take is refused with its reason and the
// dialog stays open.
TEST_F(MemberGui, MullionModelEditorKeepsTypedValues) {
  auto* pole = new QUNPole(check);
  pole->SetCalcMode(1);
  // Enters text as typing would, but does not commit it. The row is selected with focus so that
  // its editor control exists, and the value is marked as modified because the grid ignores an
  // editor it takes for untouched.
  const auto type = [](CPoleInfoEditDlgWx& d, const char* label, const char* text) {
    wxPGProperty* row = nullptr;
    for (auto it = d.Properties()->GetIterator(); !it.AtEnd(); ++it)
      if ((*it)->GetLabel() == wxString::FromUTF8(label)) row = *it;
    ASSERT_NE(row, nullptr) << label;
    ASSERT_TRUE(d.Properties()->SelectProperty(row, true));
    WaitIdle();
    auto* editor = dynamic_cast<wxTextCtrl*>(d.Properties()->GetEditorControl());
    ASSERT_NE(editor, nullptr) << label;
    editor->SetValue(wxString::FromUTF8(text));
    d.Properties()->EditorsValueWasModified();
  };
  WhenOpen<CPoleInfoEditDlgWx>([&](CPoleInfoEditDlgWx& d) {
    CDrawWndBase& canvas = d.CanvasWindow()->Canvas();
    // Queued before the segment button is pressed, as that press blocks until the length dialog
    // closes; 2000+2000 gives a model of 4 m with its middle node at y = 2.
    WhenOpen<CDialog_PoleLength>([](CDialog_PoleLength& input) {
      input.Text()->SetValue("2000+2000");
      input.confirm = [](const std::string&) { return true; };
      Press(input.FindWindow(wxID_OK));
    });
    Press(d.SegmentButton());
    long middle = 0;
    for (const auto& [id, o] : canvas.Objects())
      if (CPoleSupport::Cast(o.get()) && o->GetFirstPoint().y == 2) middle = id;
    // 0 stands for no node found, so the lines below never work on a missing id.
    ASSERT_NE(middle, 0);
    d.ShowProperties(middle);
    type(d, "位置(m)", "1.5");
    d.Properties()->CommitChangesFromEditor();  // Return
    WaitIdle();
    EXPECT_DOUBLE_EQ(canvas.Find(middle)->GetFirstPoint().y, 1.5) << d.MessageLine()->GetLabel().utf8_str().data();
    // Bind takes the new load into the canvas and returns the id under which its items can be
    // shown.
    const long load = canvas.Bind(new CGeForce({0, 0}, {0, 4}, 3, 1, 1, 0xFF0000, 0x00D7FF));
    d.ShowProperties(load);
    type(d, "Y坐标(m)", "2");
    d.Properties()->CommitChangesFromEditor();
    WaitIdle();
    // The 0 is left uncommitted on purpose: OK must first take the pending text, and the refusal
    // then has to stop the dialog from closing.
    type(d, "大小(kN)", "0");
    Press(d.FindWindow(wxID_OK));
    WaitIdle();
    EXPECT_EQ(d.MessageLine()->GetLabel(), wxString::FromUTF8("荷载大小不能为 0"));
    ASSERT_TRUE(d.IsModal()) << "a refused value keeps the dialog open";
    type(d, "大小(kN)", "2.5");
    Press(d.FindWindow(wxID_OK));  // the value still in its editor
  });
  EXPECT_TRUE(Dialogs().poleModel(*pole));
  const std::string model = pole->GetPoleDivInfo().GetContext();
  // The moved support's line carries 1.5, and the load's line ends with its position 2 and its
  // size 2.5, the value that was still in the editor when OK was pressed.
  EXPECT_NE(model.find("\n1 0 1.5 "), std::string::npos) << model;
  EXPECT_NE(model.find("loadlist\n0 1 1 2 2.5\n"), std::string::npos) << model;
}

// A simply supported transom of the shipped fixture, 1.5 m, with a vertical point load at mid-span.
// By hand, M = γG·P·L/4 with γG = 1.2 (JGJ 102-2003 5.4.2): P = 1 kN gives 1.2 × 1 × 1.5/4 =
// 0.450 kN·m; raised to 2 kN in the editor, 1.2 × 2 × 1.5/4 = 0.900 kN·m.
TEST_F(MemberGui, TransomModelEditorChangesAPointLoadAndTheTransomIsRecalculated) {
  auto* beam = new QUNBeamInfo(check);
  beam->SetCalcLength(1.5);
  beam->SetUpHeight(1.2);
  beam->SetDownHeight(1.2);
  beam->SetWk(1.5);
  beam->SetImportantCoef(1.0);  // the load object's γ0, which this check point lacks
  beam->SetSecMaterial("铝-6063-T5");
  QUNProfileBase* p = beam->GetProfileBase();
  p->SetArea(6);
  p->SetIz(30);
  p->SetIy(60);
  // The four section moduli have setters of one signature, so a list of member pointers gives them
  // the same value of 10.
  for (auto set : {&QUNProfileBase::SetWz1, &QUNProfileBase::SetWz2, &QUNProfileBase::SetWy1, &QUNProfileBase::SetWy2})
    (p->*set)(10);
  p->SetThickness(2.5);
  beam->SetCalcMode(1);
  {
    // Concentrated loading with a vertical 1 kN load at mid-span.
    CDlg_BeamInfoEdit start(beam->GetBeamDivInfo());
    // The editor's model works without a window, in this order: load, switch to concentrated
    // loads, add the load, save, apply to the beam. The load sits at 0.75, half of 1.5 m, with a
    // size of 1 kN.
    ASSERT_TRUE(start.LoadModel());
    start.SetLoadType(CDlg_BeamInfoEdit::kConcentrated);
    start.Canvas().Bind(new CTransomLoad(CTransomLoad::kVertical, 0.75, 1, start.Length()));
    ASSERT_TRUE(start.SaveModel()) << start.Message();
    ASSERT_TRUE(start.ApplyTo(*beam));
  }
  RecordingList list;
  list.Show(beam);
  // Joins the texts of the latest refresh into one string to search. It needs at least one
  // refresh, which Show has made by the time it is called.
  const auto report = [&list] {
    std::string all;
    for (const auto& t : list.refreshes.back()) all += t;
    return all;
  };
  EXPECT_NE(report().find("竖向弯矩设计值 Mx = 0.450 kN·m"), std::string::npos) << report();
  // Remembered so that the test can show that the edit caused exactly one more refresh.
  const std::size_t shown = list.refreshes.size();

  const auto blue = [](int r, int g, int b) { return b > 180 && r < 90 && g < 90; };
  const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
  WhenOpen<CDlg_BeamInfoEditWx>([&](CDlg_BeamInfoEditWx& d) {
    EXPECT_EQ(d.GetTitle(), wxString::FromUTF8("横梁荷载信息编辑"));
    d.Raise();
    WaitIdle();
    // The buttons' enabled states are set by update events that normally come in idle time;
    // sending them now makes the states current for the checks that follow.
    d.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(d.LoadTypeRadio(1)->GetValue());
    EXPECT_TRUE(d.Control("增加荷载")->IsEnabled());
    EXPECT_FALSE(d.Control("删除(&D)")->IsEnabled()) << "nothing picked";
    EXPECT_EQ(d.Control("增加作用点"), nullptr) << "the transom has no application lines";
    // The member to scale: supports at both ends, the load's arrow down onto mid-span, nothing blue
    // over the quarter points.
    MemberCanvasWindow* window = d.CanvasWindow();
    CDrawWndBase& canvas = window->Canvas();
    const wxImage shot = window->Render();
    // Turns a point of the model, in metres, into a pixel of the rendered canvas.
    const auto at = [&](double x, double y) {
      int sx = 0, sy = 0;
      canvas.Graph().WorldToScreen({x, y}, sx, sy);
      return wxPoint(sx, sy);
    };
    // Counts matches in a square around a point: a half width of 3 gives 7 × 7 = 49 pixels. The
    // square has to lie inside the picture.
    const auto near = [&](wxPoint p, int half, const std::function<bool(int, int, int)>& match) {
      const wxImage part = shot.GetSubImage(wxRect(p.x - half, p.y - half, 2 * half + 1, 2 * half + 1));
      return Pixels(part, match);
    };
    const double tolerance = canvas.Graph().Tolerance();
    for (const double x : {0.0, 1.5}) EXPECT_GT(near(at(x, 0), 6, white), 8) << "a support at " << x;
    // The distance above the member is given in the canvas's pick tolerance, so it follows the
    // drawing's scale instead of being a fixed length.
    const wxPoint arrow = at(0.75, 4 * tolerance);
    EXPECT_GT(near(arrow, 3, blue), 3) << "the load's arrow above mid-span";
    EXPECT_EQ(near(at(0.375, 4 * tolerance), 3, blue), 0);
    EXPECT_EQ(near(at(0.75, -4 * tolerance), 3, blue), 0) << "it comes from above";
    // A click on the arrow (the pointer, as a user) shows the load's items.
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->ClientToScreen(arrow));
    WaitIdle();
    mouse.MouseClick();
    WaitIdle();
    wxPGProperty* value = nullptr;
    for (auto it = d.Properties()->GetIterator(); !it.AtEnd(); ++it)
      if ((*it)->GetLabel() == wxString::FromUTF8("大小(kN)")) value = *it;
    ASSERT_NE(value, nullptr) << "the picked load's items";
    EXPECT_EQ(value->GetValueAsString(), "1");
    // A refused edit returns false, leaves the old value and gives its reason in the message line;
    // the accepted edit after it clears that line.
    EXPECT_FALSE(d.EditProperty(value, "0"));
    EXPECT_EQ(value->GetValueAsString(), "1");
    EXPECT_EQ(d.MessageLine()->GetLabel(), wxString::FromUTF8("荷载大小不能为 0"));
    EXPECT_TRUE(d.EditProperty(value, "2"));
    EXPECT_EQ(d.MessageLine()->GetLabel(), "");
    d.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(d.Control("删除(&D)")->IsEnabled()) << "a load can be deleted";
    // The dialog kept beside the tests for a look.
    WaitIdle();
    EXPECT_TRUE(d.Control("删除(&D)")->IsEnabled()) << "still, after the idle updates";
    Repaint(&d);
    lumora::testing::GrabScreen(&d).SaveFile(
        (std::filesystem::temp_directory_path() / "transom_editor_dialog.png").string(), wxBITMAP_TYPE_PNG);
    Press(d.FindWindow(wxID_OK));
  });
  // Clicking the item's button opens the dialog and returns after it has closed, so the checks
  // below see the finished edit.
  list.Item(245).OnClickButton();
  EXPECT_NE(beam->GetBeamDivInfo().GetContext().find("forcelist\n0 1 0.75 2\n"), std::string::npos)
      << beam->GetBeamDivInfo().GetContext();
  ASSERT_EQ(list.refreshes.size(), shown + 1) << "the adaptor recalculated";
  EXPECT_NE(report().find("竖向弯矩设计值 Mx = 0.900 kN·m"), std::string::npos) << report();

  // A support added and picked can be deleted; uniform loading, then Cancel: nothing is written.
  const std::string kept = beam->GetBeamDivInfo().GetContext();
  WhenOpen<CDlg_BeamInfoEditWx>([](CDlg_BeamInfoEditWx& d) {
    CDrawWndBase& canvas = d.CanvasWindow()->Canvas();
    // The button puts the canvas in its adding mode, and the move, press and release that follow
    // place a support 0.5 m along the transom.
    Press(d.Control("增加支座(&A)"));
    int sx = 0, sy = 0;
    canvas.Graph().WorldToScreen({0.5, 0}, sx, sy);
    canvas.MouseMove(sx, sy);
    canvas.LeftDown(sx, sy);
    canvas.LeftUp(sx, sy);
    int supports = 0;
    // Cast gives null for objects of other kinds, so this counts supports: the two at the ends and
    // the new one.
    for (const auto& [id, o] : canvas.Objects()) supports += CPoleSupport::Cast(o.get()) != nullptr;
    EXPECT_EQ(supports, 3);
    canvas.LeftDown(sx, sy);  // picks the new support
    canvas.LeftUp(sx, sy);
    d.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(d.Control("删除(&D)")->IsEnabled());
    Press(d.Control("删除(&D)"));
    // SetValue on a radio button sends no event, so the switch to uniform loading is announced by
    // hand.
    wxCommandEvent e(wxEVT_RADIOBUTTON, d.LoadTypeRadio(0)->GetId());
    d.LoadTypeRadio(0)->SetValue(true);
    d.LoadTypeRadio(0)->GetEventHandler()->ProcessEvent(e);
    int loads = 0;
    for (const auto& [id, o] : canvas.Objects()) loads += CGeForce::Cast(o.get()) != nullptr;
    EXPECT_EQ(loads, 0) << "a uniform model holds no loads";
    d.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(d.Control("增加荷载")->IsEnabled());
    Press(d.FindWindow(wxID_CANCEL));
  });
  EXPECT_FALSE(Dialogs().beamModel(CBeamDivInfo(beam)));
  // The support and the load type were changed on the dialog's canvas, so after Cancel the beam's
  // stored text must be the same as before.
  EXPECT_EQ(beam->GetBeamDivInfo().GetContext(), kept);
}

}  // namespace
