// The PNG-to-KX stand-in reads the frame list as ZEB-Setup writes it, and a
// list cut short by a crash as far as it goes.

#include <gtest/gtest.h>

#include "tools/png-to-kx/png_to_kx.h"

namespace {

TEST(PngToKxList, FramesAndTheirRleAsListedUpToTheFirstNul) {
  const QByteArray list = "\xEF\xBB\xBF;Folder = x\r\nFile=..\\a.png\r\nRLE=1\r\nFile=..\\b.png\r\nRLE=0\r\n";
  const struct {
    const char* name;
    QByteArray bytes;
    QStringList files;
    std::vector<bool> rle;
  } cases[] = {
      {"whole list", list, {"..\\a.png", "..\\b.png"}, {true, false}},
      {"zeros behind the last line", list + QByteArray(4000, '\0'), {"..\\a.png", "..\\b.png"}, {true, false}},
      {"zeros in the last name",
       list.left(list.indexOf("b.png") + 5) + QByteArray(100, '\0'),
       {"..\\a.png", "..\\b.png"},
       {true, false}},
      {"zeros in the middle",
       list.left(list.indexOf("RLE=0")) + QByteArray(8, '\0') + "\r\nFile=c.png\r\n",
       {"..\\a.png", "..\\b.png"},
       {true, false}},
  };
  for (const auto& c : cases) {
    const std::vector<pngtokx::ListedFrame> frames = pngtokx::parse_list(c.bytes);
    QStringList files;
    std::vector<bool> rle;
    for (const pngtokx::ListedFrame& f : frames) {
      files << f.file;
      rle.push_back(f.rle);
    }
    EXPECT_EQ(files, c.files) << c.name;
    EXPECT_EQ(rle, c.rle) << c.name;
  }
}

}  // namespace
