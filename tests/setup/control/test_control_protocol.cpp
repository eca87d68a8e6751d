// The protocol's text layer: framing of received bytes, cutting requests,
// parsing words and parameters, numbers, escaping, and the help text's bytes.

#include <QStringList>

#include <gtest/gtest.h>

#include "setup/control/control_commands.h"
#include "setup/control/control_protocol.h"

namespace {

using namespace control;

TEST(ControlFraming, CarriageReturnsEndRequestsAndLineFeedsAndHashesGo) {
  QString buffer =
      frame_received("#\r") + frame_received("model?\r\nSN?\rZEB-SETTEXT 1,\"a#b|c\"\r") + frame_received("ZEB-APP");
  QStringList requests;
  QString request;
  while (take_request(buffer, request)) requests << request;
  EXPECT_EQ(requests, (QStringList{"", "model?", "SN?", "ZEB-SETTEXT 1,\"ab", "c\""}));
  EXPECT_EQ(buffer, "ZEB-APP");  // waits for its end
  EXPECT_EQ(unended_length(buffer), 7);
  EXPECT_EQ(frame_received(QByteArray("\xE9\xFF\x00", 3)), QString::fromLatin1("\xE9\xFF\x00", 3));
}

TEST(ControlParsing, WordsAndParameters) {
  struct Case {
    const char* request;
    const char* word;
    const char* p1;
    const char* p2;
    const char* p3;
  };
  const Case cases[] = {
      {"", "", "", "", ""},
      {"zeb-app-state?", "ZEB-APP-STATE?", "", "", ""},
      {"ZEB-SETTEXT 1,\"a, b\"", "ZEB-SETTEXT", "1", "a, b", ""},
      {"ZEB-SETTEXT \"x\" , 2,3", "ZEB-SETTEXT", "x", " 2", "3"},
      {"CMD a,,b", "CMD", "a", "b", ""},  // an empty parameter cannot be written
      {"CMD a ,b", "CMD", "a ", "b", ""},
      {"CMD \"open", "CMD", "open", "", ""},  // a quote left open takes the rest
      {"ZEB-BIND A01 B01", "ZEB-BIND", "A01 B01", "", ""},
      {"CMD \"\",\"q\",x,y", "CMD", "", "q", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const ControlRequest r = parse_control_request(QString::fromLatin1(c.request));
    EXPECT_EQ(r.Word, QString::fromLatin1(c.word));
    EXPECT_EQ(r.P1, QString::fromLatin1(c.p1));
    EXPECT_EQ(r.P2, QString::fromLatin1(c.p2));
    EXPECT_EQ(r.P3, QString::fromLatin1(c.p3));
  }
  EXPECT_EQ(number_parameter("2.5"), 2);
  EXPECT_EQ(number_parameter("3.5x"), 4);
  EXPECT_EQ(number_parameter(" 7"), 7);
  EXPECT_EQ(number_parameter("x"), 0);
  EXPECT_EQ(number_parameter(""), 0);
}

TEST(ControlText, EscapingAndWireForms) {
  EXPECT_EQ(escape_control_text("a\"b\\c"), "a\\22b\\\\c");
  EXPECT_EQ(unescape_control_text("a\\22b\\\\c"), "a\"b\\c");
  const QString text = QString::fromUtf8(u8"Zürich \u20AC");
  EXPECT_EQ(utf8_wire(text).toLatin1(), QByteArray(u8"Zürich \u20AC"));
  EXPECT_EQ(from_utf8_wire(utf8_wire(text)), text);
  EXPECT_EQ(reply_line("MODEL x"), QByteArray("~01@MODEL x\r\n"));
}

// A controller's text reaches the name checks as what its bytes are:
// an overlong "/" or "." and an encoded surrogate are no characters.
TEST(ControlText, OverlongFormsAndSurrogatesOnTheWireAreNoCharacters) {
  for (const char* wire : {"News\xc0\xaf..", "News\xe0\x80\xaf..", "News\xc0\xae\xc0\xae", "News\xed\xa0\x80"}) {
    const QString text = from_utf8_wire(QString::fromLatin1(wire));
    EXPECT_TRUE(text.startsWith(QStringLiteral("News\uFFFD"))) << wire;
    EXPECT_FALSE(text.contains(QLatin1Char('/'))) << wire;
    EXPECT_LE(text.count(QLatin1Char('.')), 2) << wire;
  }
}

// A name read from a damaged file may hold a NUL: the reply carries the
// text before it.
TEST(ControlText, TheWireFormsEndAtTheFirstNul) {
  const QString damaged = QStringLiteral("Studio ") + QChar(0) + QStringLiteral("B");
  EXPECT_EQ(utf8_wire(damaged), QStringLiteral("Studio "));
  EXPECT_EQ(ansi_wire(damaged), QStringLiteral("Studio "));
  EXPECT_EQ(utf8_wire(QString(QChar(0))), QString());
}

// A reply is one line whatever text it carries; the help text alone keeps
// its lines.
TEST(ControlText, AReplyIsOneLine) {
  struct Case {
    QString text;
    ReplyLines lines;
    QByteArray framed;
  };
  const Case cases[] = {
      {"ZEB-LOAD ERR 27 - failed: x\r\n~01@ZEB-LOAD 0,FINISHED", ReplyLines::kOne,
       "~01@ZEB-LOAD ERR 27 - failed: x  ~01@ZEB-LOAD 0,FINISHED\r\n"},
      {"SN \"a\nb\rc\"", ReplyLines::kOne, "~01@SN \"a b c\"\r\n"},
      {"HELP\r\n**\r\nA  ----- a\nb", ReplyLines::kHelpText, "~01@HELP\r\n**\r\nA  ----- a b\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(reply_line(c.text, c.lines), c.framed) << c.text.toStdString();
}

TEST(ControlText, HelpIsByteExact) {
  const QByteArray help = help_text().toLatin1();
  EXPECT_TRUE(help.startsWith("HELP\r\n*****************************\r\n#  ----- Protocol handshake\r\n"));
  EXPECT_TRUE(help.contains("HELP  ----- Human-readbale help (this text)\r\n"));
  EXPECT_TRUE(help.contains("ZEB-LOAD  ----- Load selected overlay, but don\x92t play it\r\n"));
  EXPECT_TRUE(help.endsWith("after the current program is over"));
  EXPECT_EQ(help.count("\r\n"), 32);
}

}  // namespace
