/*
 * Turns bar and glass optimisation results into Chinese text reports with embedded drawings and
 * delivers them as line arrays, in a report view or as an RTF file. For a single result, Report
 * builds a list of blocks, each with a text, a block number and a style, and the three delivery
 * methods all start from that list. Negative styles mark titles, which the RTF path sets in bold.
 * The item classes at the top give a shorter summary of the current and best results. Messages go
 * through one process-wide sink pointer, which the RTF path uses to tell the user of success or
 * failure.
 */
#include <calccore/Book.h>
#include <toolbase/CrlfWriter.h>
#include <toolbase/Format.h>
#include <toolbase/Rtf.h>
#include <toolbase/SystemError.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "cutplan/GlassDrawing.h"
#include "cutplan/OptimDoc.h"

using toolbase::format;

namespace cutplan {
namespace {
MessageSink* g_messageSink = nullptr;
}  // namespace

// With no sink set, or after SetMessageSink(nullptr), the kernel's own sink answers. The pointer
// is only borrowed: nothing here deletes it, so a caller must reset it before its sink goes away.
MessageSink* GetMessageSink() { return g_messageSink ? g_messageSink : KernelMessageSink(); }
void SetMessageSink(MessageSink* sink) { g_messageSink = sink; }

namespace {

// Converts the half-open range [from, to) of the text. The view avoids copying the plain stretches
// between pictures.
void appendRtfText(std::string& out, const std::string& text, std::size_t from, std::size_t to) {
  toolbase::rtf::TextOptions paragraphs;
  paragraphs.lineEndEndsParagraph = true;
  toolbase::rtf::appendText(out, std::string_view(text).substr(from, to - from), paragraphs);
}

}  // namespace

// Walks the text as alternating stretches of plain text and picture groups. For "ab{\pict x}cd",
// "ab" is converted, the group is copied unchanged and "cd" is converted. Converting the group as
// well would turn its control words into visible text.
std::string ReportTextToRtf(const std::string& text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t pict = text.find("{\\pict", i);
    // Without a further picture the plain stretch runs to the end of the text, and the loop stops
    // right after converting it.
    if (pict == std::string::npos) pict = text.size();
    appendRtfText(out, text, i, pict);
    if (pict == text.size()) break;
    // A picture group is copied as it stands, up to its closing brace.
    int depth = 0;
    std::size_t j = pict;
    // Braces are counted because a picture group may hold nested groups; the first closing brace
    // need not be its own.
    for (; j < text.size(); ++j) {
      if (text[j] == '{') ++depth;
      else if (text[j] == '}' && --depth == 0) break;
    }
    // If the group is never closed, j equals the text size and the count is one too many; append
    // cuts it to what is there, and i then lies past the end, which ends the loop.
    out.append(text, pict, j + 1 - pict);
    i = j + 1;
  }
  return out;
}

}  // namespace cutplan

namespace {

const char* kIndent12 = " ";  // "%12s" and friends are filled with a single space

// Said of a result whose item's data changed after the run that made it.
const char* kOtherDataLine = "\r\n  注意：本结果求得之后下料数据已修改，本结果不是按当前数据求得的，请重新优化！";
const char* kOtherDataMark = "（下料数据已修改，请重新优化）";
std::string markOtherData(bool current) { return current ? std::string() : kOtherDataMark; }

// Right-aligns a text to a field as the report's fixed layout counts it: the layout was made for
// a two-byte Chinese encoding, where every non-ASCII character takes two columns.
std::string alignRight(const std::string& text, int width) {
  // Counts columns from UTF-8 bytes: a lead byte (0xC0 and up) stands for a whole character and
  // adds two, and its continuation bytes (0x80 to 0xBF) add nothing. "不限" is six bytes but four
  // columns, so a width of 8 puts four spaces before it. A text wider than the field is returned
  // uncut.
  int columns = 0;
  for (unsigned char c : text)
    if (c < 0x80) ++columns;
    else if (c >= 0xC0) columns += 2;
  return std::string(std::max(width - columns, 0), ' ') + text;
}

// A negative count means unlimited stock. Zero is a real count and prints as such. With width 8, 5
// bars become "5根", three columns, after five spaces.
std::string countText(int count, const char* unit, int width) {
  return alignRight(count < 0 ? std::string("不限") : format("%d%s", count, unit), width);
}

// The padding goes on the outer sides, so the × signs line up between rows. In UTF-8 the × takes
// two bytes, so the usual result is 6+2+6 = 14 bytes, which just fills the %14s fields of the
// glass report.
std::string sizeText(double w, double h) { return format("%6g×%-6g", w, h); }

// A result file: the display template up to its final closing brace, the report, the brace.
bool writeResultFile(const std::string& templatePath, const std::string& path,
                     const std::vector<cutplan::ReportBlock>& report, const char* done) {
  struct EmfOutput {
    EmfOutput() { XPlot::g_bEmfOut = true; }
    ~EmfOutput() { XPlot::g_bEmfOut = false; }
  } emf;
  cutplan::MessageSink* sink = cutplan::GetMessageSink();
  // An output that cannot be created is reported before a missing template.
  const std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(path)).parent_path();
  // The path was made absolute first so that a bare file name still has a parent folder, the
  // current directory. This tests that the folder exists and can be entered; whether the file
  // itself may be written is left to SaveRefusal.
  const bool outputCreatable = std::filesystem::is_directory(folder) && ::access(folder.c_str(), X_OK) == 0;
  // A file or folder that may not be written (read-only, also for the administrator) is refused
  // with the reason every save gives.
  const int refused = outputCreatable ? toolbase::SaveRefusal(path) : 0;
  std::ifstream in(templatePath, std::ios::binary);
  // One failure is reported even when several apply, in the order folder, refusal, template. The
  // return value is false with or without a sink to show the message.
  if (!outputCreatable || refused || !in) {
    if (sink) {
      if (!outputCreatable)
        sink->MessageBox(format("不能打开输出文件 '%s': 目录不存在或没有写入权限", path.c_str()), 48, -1);
      else if (refused)
        sink->MessageBox(format("不能写入输出文件 '%s': %s", path.c_str(), toolbase::ErrorText(refused).c_str()), 48, -1);
      else sink->MessageBox(format("不能打开模板文件 '%s'", templatePath.c_str()), 48, -1);
    }
    return false;
  }
  const std::string tmpl((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string rtf = calccore::TemplateFrame(tmpl);
  // The \par stands outside the bold group, so the bold ends with the title and does not reach the
  // following body.
  for (auto& b : report) {
    if (b.style < 0) rtf += "{\\b " + cutplan::ReportTextToRtf(b.text) + "}\\par\n";
    else rtf += cutplan::ReportTextToRtf(b.text) + "\\par\n";
  }
  rtf += "\n}";
  // The file is replaced only when the whole report is written, so a failure keeps the old one.
  int error = 0;
  if (!toolbase::writeFileAtomic(path, rtf, nullptr, &error)) {
    if (sink) sink->MessageBox(format("不能写入输出文件 '%s': %s", path.c_str(), toolbase::ErrorText(error).c_str()), 48, -1);
    return false;
  }
  if (sink) sink->MessageBox(std::string(done) + path, 64, -1);
  return true;
}

// Appends without clearing, so a caller can collect several reports in the same arrays. Both
// arrays grow together and must stay index for index in step; the block number is dropped.
void appendLines(const std::vector<cutplan::ReportBlock>& blocks, QUNStringArray& lines, QUNIntArray& styles) {
  for (auto& b : blocks) {
    lines.append(b.text);
    styles.append(b.style);
  }
}

// Replaces the view's content. The position in the array serves as the block number here, whereas
// showBlocks passes the number each block carries.
void showLines(const QUNStringArray& lines, cutplan::ReportView* view) {
  view->SetWndText("");
  for (int i = 0; i < lines.length(); ++i) view->AddResultText(lines[i], i);
}

void showBlocks(const std::vector<cutplan::ReportBlock>& blocks, cutplan::ReportView* view) {
  view->SetWndText("");
  for (auto& b : blocks) view->AddResultText(b.text, b.block);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Item summaries

void CXLinearOptim::GetResultText(QUNStringArray& lines, QUNIntArray& styles, int, int enabled) const {
  // When disabled, the arrays are left untouched, without even a title.
  if (!enabled) return;
  lines.append("线材优化信息");
  styles.append(-1);
  // Before the first run there is no current result, and the summary is the title alone. A best
  // result is not looked at in that case.
  if (!m_cur) return;
  // The fitness is a fraction, shown as a percentage: 5005 used of 6000 is 0.834167 and prints as
  // 83.417%. The number of bars is the number of result rows.
  std::string body = format("\r\n   当前优化需要原材料总数:%d根,原材料总价格:%.2f元,利用率%.3f%%",
                            static_cast<int>(m_cur->GetResult().size()), m_cur->GetPrice(),
                            m_cur->GetDFitness() * 100) +
                     markOtherData(m_cur->IsFromCurrentData());
  if (m_best)
    body += format("\r\n  历史最优需要原材料总数:%d根,原材料总价格:%.2f元,利用率%.3f%%",
                   static_cast<int>(m_best->GetResult().size()), m_best->GetPrice(), m_best->GetDFitness() * 100) +
            markOtherData(m_best->IsFromCurrentData());
  // Current and best results share one entry, so the summary has at most two lines entries: title
  // and body.
  lines.append(body);
  styles.append(1);
}

void CXLinearOptim::SetResultToView(cutplan::ReportView* view, int enabled) const {
  if (!view || !enabled) return;
  QUNStringArray lines;
  QUNIntArray styles;
  GetResultText(lines, styles, 0, 1);
  showLines(lines, view);
}

// Same layout as the bar summary, but the sheet count comes from GetTotalCount, since one glass
// layout can stand for several sheets.
void CXGlassOptim::GetResultText(QUNStringArray& lines, QUNIntArray& styles, int, int enabled) const {
  if (!enabled) return;
  lines.append("玻璃优化信息");
  styles.append(-1);
  if (!m_cur) return;
  const CXGlassOptimResult& cur = m_cur->GetResult();
  std::string body = format("\r\n   当前优化需要玻璃总数:%d块,原材料总价格:%.2f元,利用率%.3f%%",
                            cur.GetTotalCount(), cur.GetPrice(), cur.GetFitness() * 100) +
                     markOtherData(m_cur->IsFromCurrentData());
  if (m_best) {
    const CXGlassOptimResult& best = m_best->GetResult();
    body += format("\r\n  历史最优需要玻璃总数:%d块,原材料总价格:%.2f元,利用率%.3f%%", best.GetTotalCount(),
                   best.GetPrice(), best.GetFitness() * 100) +
            markOtherData(m_best->IsFromCurrentData());
  }
  lines.append(body);
  styles.append(1);
}

void CXGlassOptim::SetResultToView(cutplan::ReportView* view, int enabled) const {
  if (!view || !enabled) return;
  QUNStringArray lines;
  QUNIntArray styles;
  GetResultText(lines, styles, 0, 1);
  showLines(lines, view);
}

// ----------------------------------------------------------------------------------------------
// Bar result report

int COptimLinResult::DrawEmfString(QZUtil::String& out, double longest, double stockLength,
                                   const QUNDoubleArray& lengths, const QUNIntArray& numbers) const {
  // Without an item there is no kerf to ask for, and the pieces are drawn edge to edge.
  const double kerf = GetItem() ? GetItem()->m_problem.GetKerf() : 0;
  XPlot plot;
  plot.SetFrameScale(0.95, 0.3);
  plot.reset();
  // The range uses the longest stock length, not this bar's own, so the bars of one report are
  // drawn to a common scale and a shorter bar looks shorter.
  plot.SetRange(0, 0, longest, 0, 0.5, 0.5, 0.5, 2);
  plot.start_plot();
  plot.linetype(0, 0xff0000);
  plot.linewidth(1.5);
  const double h = plot.vchar() * 0.5;
  // Drawing positions are relative to this base. Moving it down by half the height centres the bar
  // on the axis, and later calls move it along x for each piece.
  plot.setbase(0, -h / 2);
  DrawSheetOutline(plot, 0, 0, stockLength, h);
  plot.linetype(0, 0xff00ff);
  plot.linewidth(1);
  double x = 0;
  for (int i = 0; i < lengths.length() && i < numbers.length(); ++i) {
    const double length = lengths[i];
    plot.justify_text(1);
    plot.linetype(0, 0);
    plot.linewidth(1);
    plot.text_angle(0);
    // A single piece is labelled at its middle. A run of equal pieces gets one label at the start
    // of its first piece, with the count, such as 1200mm×5.
    if (numbers[i] < 2) {
      plot.put_text(length * 0.5, plot.vchar() * 0.8, format("%gmm", length).c_str());
    } else {
      plot.justify_text(0);
      plot.put_text(0, plot.vchar() * 0.8, format("%gmm×%d", length, numbers[i]).c_str());
    }
    plot.linetype(0, 0xff00ff);
    plot.linewidth(1);
    for (int k = 0; k < numbers[i]; ++k) {
      // The tolerance can admit pieces that overrun the bar once kerfs are added. With stock 6000,
      // kerf 5 and two pieces of 3000, the second would start at 3005 and end at 6005, so it is
      // pulled back to 3000 and stays inside the outline.
      if (x + length > stockLength) {
        x = stockLength - length;
        plot.setbase(x, -h / 2);
      }
      DrawSheetOutline(plot, 0, 0, length, h);
      x = x + length + kerf;
      plot.setbase(x, -h / 2);
    }
  }
  plot.end_plot();
  PlotToPicture(plot, XPlot::kImagePng, out);
  return 1;
}

// Blocks 0 and 1 are the title and the job data, 2 and 3 the title and the cutting patterns. For
// the view each pattern is a block of its own; otherwise all patterns are joined, which gives
// exactly four blocks. A result without its item gives an empty list.
std::vector<cutplan::ReportBlock> COptimLinResult::Report(bool numbered, bool view) const {
  std::vector<cutplan::ReportBlock> blocks;
  const CXLinearOptim* item = GetItem();
  if (!item) return blocks;
  const CGeneProblem& problem = item->m_problem;
  cutplan::DoubleRows stock, pieces;
  problem.GetOriEleData(stock);
  problem.GetElementData(pieces);
  const double kerf = problem.GetKerf();

  blocks.push_back({view ? "1. 线材优化信息\r\n" : numbered ? format("%d. 线材优化信息\r\n", 1) : "线材优化信息", 0, -1});

  std::string body = format("  优化方案名称:%s--%s", item->GetDesc().c_str(), m_desc.c_str());
  if (!IsFromCurrentData()) body += kOtherDataLine;
  body += "\r\n  原材料规格: ";
  // A stock row is length, count, price. Short rows are allowed, and a value that is absent reads
  // as 0.
  for (auto& row : stock) {
    const int count = row.size() > 1 ? cutplan::TruncateCount(row[1]) : 0;
    body += format("\r\n%12s长度:%8gmm    数量:%s   价格:%8.2f元/米", kIndent12, row.empty() ? 0 : row[0],
                   countText(count, "根", 8).c_str(), row.size() > 2 ? row[2] : 0);
  }
  body += format("\r\n  料缝宽度:%gmm", kerf);
  body += format("\r\n  允许误差:%gmm", problem.GetTolerance());
  // Each plan row is one bar, stock length first and its pieces after it, so the row count is the
  // number of bars needed.
  body += format("\r\n  需原材料总根数:%d根", static_cast<int>(m_rows.size()));
  if (stock.size() > 1) {
    body += "\r\n  其中:";
    // Ordered by std::greater, so the longest stock comes first. The split by length is shown only
    // when there is more than one kind of stock.
    std::map<double, int, std::greater<double>> used;
    for (auto& row : m_rows)
      if (!row.empty()) ++used[row[0]];
    for (auto& [length, n] : used) body += format("\r\n%12s长度:%6.1fmm    使用数量:%6d根 ", kIndent12, length, n);
  }
  body += format("\r\n  材料利用率:%.2f%%", m_fitness * 100);
  body += "\r\n  下料规格:";
  auto pieceText = [&](std::size_t i) {
    const auto& r = pieces[i];
    return std::make_pair(r.empty() ? 0.0 : r[0], r.size() > 1 ? cutplan::TruncateCount(r[1]) : 0);
  };
  // Prints two piece rows per line. Writing the test as i + 1 < size keeps it right for an empty
  // list, where size - 1 would wrap round. Five rows give the pairs (0,1) and (2,3), and the odd
  // one is printed below.
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
    auto [l1, n1] = pieceText(i);
    auto [l2, n2] = pieceText(i + 1);
    body += format("\r\n%12s长度:%6.1fmm    数量:%6d根 %6s长度:%6.1fmm    数量:%6d根", kIndent12, l1, n1,
                   kIndent12, l2, n2);
  }
  if (pieces.size() % 2 == 1) {
    auto [l, n] = pieceText(pieces.size() - 1);
    body += format("\r\n%12s长度:%6.1fmm    数量:%6d根 ", kIndent12, l, n);
  }
  // Pieces the plan does not hold (the stock ran out): named, so the plan is not mistaken for
  // a complete one.
  const cutplan::DoubleRows missing = cutplan::MissingPieces(pieces, m_rows, false);
  if (!missing.empty()) {
    body += "\r\n  未能下料:";
    for (auto& row : missing)
      body += format("\r\n%12s长度:%6.1fmm    数量:%6d根 ", kIndent12, row[0], cutplan::TruncateCount(row[1]));
  }
  blocks.push_back({body, 1, 1});
  blocks.push_back({view || numbered ? "2. 下料方式:" : "下料方式:", 2, -1});

  double longest = 0;
  for (auto& row : stock)
    if (!row.empty()) longest = std::max(longest, row[0]);
  cutplan::DoubleRows patterns;
  QUNIntArray counts;
  // Fills two parallel lists: counts[k] is how many bars are cut by patterns[k]. A pattern starts
  // with its stock length, followed by its pieces.
  GetRealResult(patterns, counts);
  std::string all;
  for (std::size_t k = 0; k < patterns.size(); ++k) {
    const auto& p = patterns[k];
    if (p.empty()) continue;
    const double L = p[0];
    QUNDoubleArray lengths;
    QUNIntArray numbers;
    for (std::size_t i = 1; i < p.size(); ++i) {
      // Collapses neighbouring equal lengths into runs for the drawing: 3000, 1000, 1000 becomes
      // lengths {3000, 1000} with numbers {1, 2}. Equal pieces that are not adjacent stay separate
      // runs.
      if (lengths.length() > 0 && lengths.last() == p[i]) ++numbers.last();
      else {
        lengths.append(p[i]);
        numbers.append(1);
      }
    }
    // Skipping empty patterns above is what makes p.begin() + 1 valid here. A rest below zero is
    // worded as a cutting error instead of a remainder.
    const double r = cutplan::PatternRest(L, cutplan::DoubleArray(p.begin() + 1, p.end()), kerf);
    const char* fmt = r >= 0 ? "%4s方式%3d#  原材料:%6gmm  余%gmm 需%3d根" : "%4s方式%3d#  原材料:%6gmm  切割误差%gmm 需%3d根";
    std::string text = format(fmt, kIndent12, static_cast<int>(k + 1), L, r, counts[static_cast<int>(k)]);
    QZUtil::String picture;
    DrawEmfString(picture, longest, L, lengths, numbers);
    text += "\r\n" + picture.str();
    if (view) {
      // All patterns carry block number 3 in the view, unlike the glass report, which numbers its
      // pictures on from 3.
      blocks.push_back({text, 3, 1});
    } else {
      if (k > 0) all += "\r\n";
      all += text;
    }
  }
  if (!view) blocks.push_back({all, 3, 1});
  return blocks;
}

void COptimLinResult::GetResultText(QUNStringArray& lines, QUNIntArray& styles, int numbered, int enabled) const {
  if (enabled) appendLines(Report(numbered != 0, false), lines, styles);
}

void COptimLinResult::SetResultToView(cutplan::ReportView* view, int enabled) const {
  if (view && enabled) showBlocks(Report(true, true), view);
}

// The report is complete before writeResultFile runs its checks, so the drawing work is done even
// when the file is then refused.
bool COptimLinResult::WriteRTF(const std::string& displayTemplate, const std::string& path) const {
  return writeResultFile(displayTemplate, path, Report(true, false), "线材优化结果文件创建完成!\n");
}

// ----------------------------------------------------------------------------------------------
// Glass result report

std::vector<cutplan::ReportBlock> COptimGlassResult::Report(bool numbered, bool view) const {
  // Follows the block scheme of the bar report, with pictures of the sheet layouts in place of
  // pattern texts.
  std::vector<cutplan::ReportBlock> blocks;
  const CXGlassOptim* item = GetItem();
  if (!item) return blocks;
  const CXGlassProblem& problem = item->m_problem;
  const QUNGlassDataArray& sheets = problem.Sheets();
  const QUNGlassDataArray& pieces = problem.Pieces();

  blocks.push_back({view ? "1. 玻璃优化信息\r\n" : numbered ? format("%d. 玻璃优化信息\r\n", 1) : "玻璃优化信息", 0, -1});
  // A glass result is named by its own description (the bar report adds its job's).
  std::string body = format("  优化方案名称:%s", m_desc.c_str());
  if (!IsFromCurrentData()) body += kOtherDataLine;
  body += "\r\n    原材料规格: ";
  for (int i = 0; i < sheets.length(); ++i) {
    const GLASSDATA s = sheets[i];
    body += format("\r\n%6s尺寸:%14s  数量:%s  价格:%8.2f元/平米", kIndent12, sizeText(s.width, s.height).c_str(),
                   countText(s.count, "块", 6).c_str(), s.price);
  }
  body += format("\r\n    料缝宽度:%gmm", problem.GetGapData());
  body += format("\r\n  材料利用率:%.2f%%", m_fitness * 100);
  body += format("\r\n  材料总价格:%.2f元", m_result.GetPrice());
  body += format("\r\n需原材料总数:%d块", m_result.GetTotalCount());
  QUNGlassDataArray used;
  if (m_result.GetUsedOrigionGlassArray(used) > 0) {
    body += "\r\n  其中:";
    for (int i = 0; i < used.length(); ++i)
      body += format("\r\n%6s尺寸:%14s  使用数量:%6d块", kIndent12, sizeText(used[i].width, used[i].height).c_str(),
                     used[i].count);
  }
  body += "\r\n    下料规格:";
  for (int i = 0; i + 1 < pieces.length(); i += 2)
    body += format("\r\n%6s尺寸:%14s 数量:%6d块 %6s尺寸:%14s 数量:%6d块", kIndent12,
                   sizeText(pieces[i].width, pieces[i].height).c_str(), pieces[i].count, kIndent12,
                   sizeText(pieces[i + 1].width, pieces[i + 1].height).c_str(), pieces[i + 1].count);
  if (pieces.length() % 2 == 1) {
    const GLASSDATA p = pieces[pieces.length() - 1];
    body += format("\r\n%6s尺寸:%14s 数量:%6d块 ", kIndent12, sizeText(p.width, p.height).c_str(), p.count);
  }
  // Pieces no sheet took: named rather than silently missing.
  std::map<std::pair<double, double>, long long> missing;
  // The key is (shorter side, longer side), so a piece turned by 90 degrees still matches. Rows of
  // the same size are added up: three of 1200×800 and two of 800×1200 give 5 under (800, 1200).
  for (int i = 0; i < pieces.length(); ++i)
    if (pieces[i].count > 0)
      missing[{std::min(pieces[i].width, pieces[i].height), std::max(pieces[i].width, pieces[i].height)}] += pieces[i].count;
  // A layout is cut m_count times, so each rectangle on it counts that often. Two such pieces on a
  // layout used twice take 4 off the 5 and leave 1 missing. Rectangles matching no ordered size
  // are ignored.
  for (auto& layout : m_result.GetResult())
    for (auto& r : layout.m_layouts) {
      auto it = missing.find({std::min(r.width, r.height), std::max(r.width, r.height)});
      if (it != missing.end()) it->second -= layout.m_count;
    }
  std::string missingText;
  // Goes through the piece list, not the map, so missing pieces appear in the order and
  // orientation in which they were entered.
  for (int i = 0; i < pieces.length(); ++i) {
    auto it = missing.find({std::min(pieces[i].width, pieces[i].height), std::max(pieces[i].width, pieces[i].height)});
    if (it == missing.end() || it->second <= 0) continue;
    missingText += format("\r\n%6s尺寸:%14s 数量:%6d块 ", kIndent12, sizeText(pieces[i].width, pieces[i].height).c_str(),
                          static_cast<int>(it->second));
    // Cleared once named, or a second row of the same size would report the same shortage again.
    it->second = 0;
  }
  if (!missingText.empty()) body += "\r\n  未能下料:" + missingText;
  blocks.push_back({body, 1, 1});
  blocks.push_back({view || numbered ? "2. 下料方式:" : "下料方式:", 2, -1});

  const int n = static_cast<int>(m_result.GetResult().size());
  std::string all;
  int index = 3;
  // Draws two layouts per picture, numbered from 1, with 0 standing for no second one. Five
  // layouts give three pictures: (1,2), (3,4) and (5,0).
  for (int i = 1; i <= n / 2 + n % 2; ++i) {
    QZUtil::String picture;
    const int first = 2 * i - 1;
    DrawGlassLayouts(picture, m_result, first, first + 1 <= n ? first + 1 : 0);
    // Numbers 0 to 2 are taken by the titles and the job data, so the pictures get 3, 4, 5 and so
    // on.
    if (view) blocks.push_back({picture.str(), index++, 1});
    else all += picture.str();
  }
  // Added even when there are no layouts, so the text and file forms keep their four blocks.
  if (!view) blocks.push_back({all, 3, 1});
  return blocks;
}

void COptimGlassResult::GetResultText(QUNStringArray& lines, QUNIntArray& styles, int numbered, int enabled) const {
  if (enabled) appendLines(Report(numbered != 0, false), lines, styles);
}

void COptimGlassResult::SetResultToView(cutplan::ReportView* view, int enabled) const {
  if (view && enabled) showBlocks(Report(true, true), view);
}

// The success text ends with a line break because writeResultFile appends the file's path to it.
bool COptimGlassResult::WriteRTF(const std::string& displayTemplate, const std::string& path) const {
  return writeResultFile(displayTemplate, path, Report(true, false), "玻璃优化结果文件创建完成!\n");
}
