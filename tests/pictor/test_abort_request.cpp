// KX-Pictor stops at an abort request beside its state file: the run ends
// with the cancel line and renders no further frame.

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/entangle.h"
#include "platform/shortpath.h"
#include "tests/support/test_support.h"
#include "tools/psdwriter/psd_blocks.h"

namespace {

TEST(KxPictorAbort, ARequestInAnyCaseStopsTheRun) {
  for (const char* request : {"pictor.abort.request", "Pictor.ABORT.request"}) {
    // Each round gets its own directory, so a request or output left by the first spelling cannot
    // affect the second.
    QTemporaryDir dir;
    const QString overlay = dir.filePath("overlay");
    const QString templates = dir.filePath("templates");
    ASSERT_TRUE(QDir().mkpath(overlay));
    ASSERT_TRUE(QDir().mkpath(templates + "/shop"));
    psdwriter::Document doc;
    doc.width = 32;
    doc.height = 16;
    // Two frames with a visible layer give the run something to render, so the missing images
    // below come from the request and not from an empty template.
    doc.resources = {psdwriter::animation_resource({{1, 10}, {2, 10}})};
    doc.layers.push_back(psdwriter::solid_layer("panel", 0, 0, 32, 16, 10, 20, 30));
    ASSERT_TRUE(psdwriter::write_psd_file(doc, QFile::encodeName(templates + "/shop/a.psd").toStdString()));
    ASSERT_TRUE(testsupport::write_file(overlay + "/tv_descr.ini", "[DATA]\r\nTemplate = shop\r\n"));
    const std::string options = "/a /f:. /t:" + platform::ShortPath(templates + "/").toStdString();
    ASSERT_TRUE(
        testsupport::write_file(overlay + "/pictor.bin", QByteArray::fromStdString(entangle::scramble_bytes(options))));
    // The request is in place before the program starts, so the result does not depend on timing.
    ASSERT_TRUE(testsupport::write_file(overlay + "/" + request, "ZEB Setup: stop\r\n"));

    const auto r = testsupport::run_program("KX-Pictor", {"/c", "pictor.bin"}, overlay);
    ASSERT_TRUE(r.finished);
    // A cancelled run exits with 0 just as a completed one does; the state file tells them apart.
    EXPECT_EQ(r.exitCode, 0);
    const QString end = QString::fromUtf8(testsupport::read_file(overlay + "/pictor.end.state"));
    // The line gives the lower-case name even when the file on disk is "Pictor.ABORT.request".
    EXPECT_TRUE(end.contains(" ERROR: 4000 Render cancelled by pictor.abort.request\r\n")) << end.toStdString();
    EXPECT_TRUE(end.endsWith(" END\r\n")) << end.toStdString();
    EXPECT_TRUE(QDir(overlay).entryList({"*.png", "*.times"}).isEmpty()) << request;
  }
}

}  // namespace
