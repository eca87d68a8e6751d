/*
 * Checks how Photoshop descriptors, the nested key-value trees inside a PSD file, are read back
 * into typed values. Input comes from the psdwriter helpers, or is joined by hand where it has to
 * be damaged; read_object runs a Reader over it and returns the tree. Several tests put a known
 * item behind the one under test, because its value is right only if the reader stopped at the
 * correct offset. The last tests cut, corrupt and over-nest the input, where Psd::ReadError is the
 * accepted failure.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pictor/psd/descriptor.h"
#include "tools/psdwriter/descriptor_writer.h"

namespace {

using psdwriter::Bytes;
using psdwriter::DescKey;
using psdwriter::DescMember;
using psdwriter::DescValue;
namespace w = psdwriter;
using namespace std::string_literals;

// Reads one descriptor that begins at byte start and, if end is given, reports where the reader
// stopped. Callers pass temporary byte vectors and use the result afterwards, so the tree must own
// its data. When reading throws, end is not written.
std::unique_ptr<Psd::DescObject> read_object(const Bytes& bytes, std::int32_t* end = nullptr, std::int32_t start = 0) {
  Psd::Reader r(bytes);
  r.seek(start);
  auto object = std::make_unique<Psd::DescObject>(r);
  if (end) *end = r.pos();
  return object;
}

Bytes be32(std::int32_t v) {
  w::ByteWriter b;
  b.i32(v);
  return b.take();
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One item of every type, nested objects and lists included.
Bytes every_type() {
  // Ten members are written but nine remain after reading, because both forms of "Long" end up
  // under one key. The engine data literal needs its s suffix: it holds a zero byte before the x,
  // where a plain C string would stop.
  return w::descriptor("null", {
                                   {"Objt", w::desc_object("Clss", {{"Inner", w::desc_long(5)}})},
                                   {"List", w::desc_list({w::desc_long(1), w::desc_doub(2.5), w::desc_list({})})},
                                   {"Unit", w::desc_unit("#Prc", 50.0)},
                                   {"Txt ", w::desc_text(u"Hi")},
                                   {"Doub", w::desc_doub(-1.25)},
                                   {"Long", w::desc_long(-3)},
                                   {"Bool", w::desc_bool(true)},
                                   {"Enum", w::desc_enum("Ornt", "Hrzn")},
                                   {"EngineData", w::desc_data("\n\n<<\n\t/A 1\n\t/S (\xFE\xFF\0x)\n>>"s)},
                                   {DescKey::with_length("Long"), w::desc_long(7)},
                               });
}

TEST(Descriptor, ReadsEveryItemType) {
  const Bytes bytes = every_type();
  std::int32_t end = 0;
  const auto d = read_object(bytes, &end);
  EXPECT_EQ(end, static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(d->classId, "null");
  EXPECT_EQ(d->items.size(), 9u) << "the length-form \"Long\" replaces the short form";

  const Psd::DescObject* inner = d->object("Objt");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->classId, "Clss");
  EXPECT_EQ(inner->long_value("Inner"), 5);

  const Psd::DescList* list = d->list("List");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ(list->get<Psd::DescLong>(0)->value, 1);
  EXPECT_EQ(list->get<Psd::DescDoub>(1)->value, 2.5);
  EXPECT_EQ(list->get<Psd::DescList>(2)->size(), 0u);

  ASSERT_NE(d->unit("Unit"), nullptr);
  EXPECT_EQ(d->unit("Unit")->unit, "#Prc");
  EXPECT_EQ(d->unit("Unit")->value, 50.0);
  ASSERT_NE(d->text("Txt"), nullptr);
  // Text is kept as two bytes per unit, high byte first, so "Hi" is 00 48 00 69. Without the
  // explicit length the expected string would end at its first zero.
  EXPECT_EQ(d->text("Txt")->text, std::string("\0H\0i", 4));
  EXPECT_EQ(d->double_value("Doub"), -1.25);
  EXPECT_EQ(d->long_value("Long"), 7);
  EXPECT_EQ(d->bool_value("Bool"), true);
  ASSERT_NE(d->enumerated("Enum"), nullptr);
  EXPECT_EQ(d->enumerated("Enum")->type, "Ornt");
  EXPECT_EQ(d->enumerated("Enum")->value, "Hrzn");

  const Psd::DescData* data = d->data("EngineData");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Psd::engine_required<std::int32_t>(data->engineData, "A"), 1);
  EXPECT_EQ(Psd::engine_required<std::string>(data->engineData, "S"), "x");
}

TEST(Descriptor, TypedAccessTreatsOtherClassesAsAbsent) {
  const auto d = read_object(w::descriptor(
      "null", {{"Long", w::desc_long(1)}, {"Null", w::desc_raw("alis")}, {"List", w::desc_list({w::desc_long(2)})}}));
  EXPECT_EQ(d->find("Missing"), nullptr);
  EXPECT_EQ(d->items.count("Null"), 1u);
  // The reader does not know the type code of "Null", so it stores the key with a null pointer.
  // find() returns null for that just as for a missing key; only items.count() tells them apart.
  EXPECT_EQ(d->find("Null"), nullptr);
  EXPECT_EQ(d->text("Long"), nullptr);
  EXPECT_EQ(d->double_value("Long"), std::nullopt);
  EXPECT_EQ(d->long_value("List"), std::nullopt);
  EXPECT_EQ(d->list("List")->get<Psd::DescObject>(0), nullptr);
  EXPECT_EQ(d->list("List")->get<Psd::DescLong>(1), nullptr);
}

// Blank, tab, line feed, vertical tab, form feed and carriage return are taken off both ends.
// White space inside a key stays, and so do 0x01 and 0xA0. A key of four blanks becomes the empty
// string and is still stored and found under it.
TEST(Descriptor, KeysAreTrimmedOfWhiteSpace) {
  struct Case {
    DescKey written;
    std::string stored;
  } const cases[] = {
      {"Txt ", "Txt"},  {"\tTxt", "Txt"},
      {"Tx\n\n", "Tx"}, {DescKey::with_length(" \t\n\v\f\rTxt\r\f\v\n\t "), "Txt"},
      {"Tx t", "Tx t"}, {DescKey::with_length("\x01Txt\xA0"), "\x01Txt\xA0"},
      {"    ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written.text);
    const auto d = read_object(w::descriptor("null", {{c.written, w::desc_long(1)}}));
    ASSERT_EQ(d->items.size(), 1u);
    EXPECT_EQ(d->items.begin()->first, c.stored);
    EXPECT_EQ(d->long_value(c.stored), 1);
  }
}

TEST(Descriptor, RepeatedKeyHoldsTheLastItem) {
  const auto d = read_object(w::descriptor("null", {{"Key ", w::desc_long(1)}, {"Key", w::desc_text(u"x")}}));
  EXPECT_EQ(d->items.size(), 1u);
  EXPECT_EQ(d->long_value("Key"), std::nullopt);
  ASSERT_NE(d->text("Key"), nullptr);
}

// Keys compare as unsigned bytes: B is 0x42, a is 0x61, and 0xE9 comes last. Comparing signed
// chars would put 0xE9 first.
TEST(Descriptor, KeysInByteOrder) {
  const auto d = read_object(w::descriptor("null", {{"b", w::desc_long(0)},
                                                    {"\xE9", w::desc_long(0)},
                                                    {"ab", w::desc_long(0)},
                                                    {"a", w::desc_long(0)},
                                                    {"B", w::desc_long(0)}}));
  std::vector<std::string> keys;
  for (const auto& item : d->items) keys.push_back(item.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "ab", "b", "\xE9"}));
}

// A count of 0 or -1 takes no element bytes, so "After" is found only if reading went on directly
// behind the four count bytes.
TEST(Descriptor, ListCountsOfZeroOrLessAreEmpty) {
  const auto d = read_object(w::descriptor("null", {{"L0", w::desc_list_with_count(0, {})},
                                                    {"Lm", w::desc_list_with_count(-1, {})},
                                                    {"After", w::desc_long(9)}}));
  EXPECT_EQ(d->list("L0")->size(), 0u);
  EXPECT_EQ(d->list("Lm")->size(), 0u);
  EXPECT_EQ(d->long_value("After"), 9);
}

// For a type code it does not know, the reader consumes the four code bytes and nothing more, and
// stores null in that place. The null still counts as a list element, so the positions of later
// elements do not shift.
TEST(Descriptor, UnknownTypeCodeIsAnEmptyEntryAndReadingGoesOnAfterIt) {
  for (const char* code : {"obj ", "type", "GlbC", "alis", "comp", "ObAr", "Xxxx"}) {
    SCOPED_TRACE(code);
    const auto d = read_object(w::descriptor(
        "null", {{"List", w::desc_list({w::desc_long(1), w::desc_raw(code),
                                        w::desc_object("c", {{"In", w::desc_list({w::desc_raw(code)})}})})},
                 {"U", w::desc_raw(code)},
                 {"Next", w::desc_long(3)}}));
    const Psd::DescList* list = d->list("List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(list->get<Psd::DescLong>(0)->value, 1);
    EXPECT_EQ(list->items[1], nullptr);
    const Psd::DescObject* nested = list->get<Psd::DescObject>(2);
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->list("In")->size(), 1u);
    EXPECT_EQ(nested->list("In")->items[0], nullptr);
    EXPECT_EQ(d->items.count("U"), 1u);
    EXPECT_EQ(d->items.at("U"), nullptr);
    EXPECT_EQ(d->long_value("Next"), 3);
  }

  // Of these twelve bytes only the four of "comp" are consumed; the two integers stay for the
  // caller.
  const Bytes item = cat({text("comp"), be32(0), be32(7)});
  Psd::Reader r(item);
  EXPECT_EQ(Psd::readDescItem(r), nullptr);
  EXPECT_EQ(r.pos(), 4);
}

// Text ends at the first zero unit, so A, 0, B gives only A, while the stored count still decides
// how far the reader moves. A carriage return becomes a line feed only as a whole unit: 0x010D and
// 0x0D00 stay as they are.
TEST(Descriptor, TextUnits) {
  struct Case {
    std::u16string units;
    std::string expected;
  } const cases[] = {
      {std::u16string(u"A\0B", 3), std::string("\0A", 2)},
      {u"\r", std::string("\0\n", 2)},
      {u"\u010D", "\x01\x0D"},
      {u"\u0D00", std::string("\x0D\0", 2)},
      {u"Hello\rW\u00F6rld", std::string("\0H\0e\0l\0l\0o\0\n\0W\0\xF6\0r\0l\0d", 22)},
      {u"", ""},
  };
  for (const Case& c : cases) {
    const auto d = read_object(w::descriptor("null", {{"Txt ", w::desc_text(c.units)}, {"Next", w::desc_long(4)}}));
    ASSERT_NE(d->text("Txt"), nullptr);
    EXPECT_EQ(d->text("Txt")->text, c.expected);
    EXPECT_EQ(d->long_value("Next"), 4) << "the reading moves past every stored unit";
  }
}

TEST(Descriptor, BooleanByte) {
  for (const std::uint8_t b : {0x00, 0x01, 0x02, 0xFF}) {
    const auto d = read_object(w::descriptor("null", {{"B", w::desc_bool_byte(b)}}));
    EXPECT_EQ(d->bool_value("B"), b != 0) << int(b);
  }
}

TEST(Descriptor, EnteredAtNameOrAtClassId) {
  // As a type layer stores its text: a one-unit name, then the class id in
  // the four-character form.
  const Bytes bytes =
      w::descriptor("TxLr",
                    {{"Txt ", w::desc_text(u"Hi")},
                     {"bounds", w::desc_object("bounds", {{"Left", w::desc_unit("#Pnt", 1.5)}})},
                     {"EngineData", w::desc_data(w::engine_data_text({{"EngineDict", w::EngineValue::dict({})}}))}});
  std::int32_t endAtName = 0;
  std::int32_t endAtClass = 0;
  const auto atName = read_object(bytes, &endAtName);
  // Offset 6 skips the name, which is four bytes of unit count and two for its single unit.
  // Reading then begins at the class id, and both ways in must end at the same offset with the
  // same content.
  const auto atClass = read_object(bytes, &endAtClass, 6);
  EXPECT_EQ(endAtName, endAtClass);
  for (const Psd::DescObject* d : {atName.get(), atClass.get()}) {
    EXPECT_EQ(d->classId, "TxLr");
    EXPECT_EQ(d->items.size(), 3u);
    EXPECT_EQ(d->object("bounds")->unit("Left")->value, 1.5);
    EXPECT_NO_THROW(Psd::engine_required<Psd::EngineDataDict>(d->data("EngineData")->engineData, "EngineDict"));
  }

  // With six units in the name, the reader has to step over it by the stored count and not by a
  // fixed size.
  const auto longName = read_object(w::descriptor("null", {{"A", w::desc_long(1)}}, u"Frames"));
  EXPECT_EQ(longName->classId, "null");
  EXPECT_EQ(longName->long_value("A"), 1);
}

TEST(Descriptor, AnimationFrameList) {
  const auto frame = [](std::int32_t id, std::optional<std::int32_t> delay) {
    std::vector<DescMember> items = {{"FrID", w::desc_long(id)}};
    if (delay) items.push_back({"FrDl", w::desc_long(*delay)});
    return w::desc_object("null", items);
  };
  const auto d = read_object(w::descriptor(
      "null",
      {{"AFSt", w::desc_long(0)},
       {"FrIn", w::desc_list({frame(11, 10), frame(12, std::nullopt), frame(13, 50)})},
       {"FSts", w::desc_list({w::desc_object("null", {{"FsID", w::desc_long(1)}, {"AFrm", w::desc_long(0)}})})}}));
  const Psd::DescList* frames = d->list("FrIn");
  ASSERT_NE(frames, nullptr);
  std::vector<std::pair<std::int32_t, std::int32_t>> got;
  for (std::size_t i = 0; i < frames->size(); ++i) {
    const Psd::DescObject* f = frames->get<Psd::DescObject>(i);
    ASSERT_NE(f, nullptr);
    // A frame without "FrDl" counts as delay 0, so frame 12 gives {12, 0}. A missing id gives -1,
    // which matches no expected frame and fails the comparison below.
    got.emplace_back(f->long_value("FrID").value_or(-1), f->long_value("FrDl").value_or(0));
  }
  EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, std::int32_t>>{{11, 10}, {12, 0}, {13, 50}}));
}

TEST(Descriptor, EngineDataStaysWithinItsByteCount) {
  // Text after the dictionary, inside the byte count, is skipped.
  const auto d = read_object(
      w::descriptor("null", {{"EngineData", w::desc_data("<< /A 1 >>\n\0garbage"s)}, {"Next", w::desc_long(5)}}));
  EXPECT_EQ(Psd::engine_required<std::int32_t>(d->data("EngineData")->engineData, "A"), 1);
  EXPECT_EQ(d->long_value("Next"), 5);

  // A dictionary left open at the byte count is not closed by what follows.
  const Bytes open = w::descriptor("null", {{"EngineData", w::desc_raw("tdta", cat({be32(8), text("<< /A 1 ")}))},
                                            {"Z", w::desc_raw(" >>")}});
  // The count of 8 covers exactly "<< /A 1 ". The " >>" written as the type code of Z lies beyond
  // it, so the engine data parser must run out of input first.
  EXPECT_THROW(read_object(open), Psd::ReadError);
}

TEST(Descriptor, DamagedCountsAndLengthsAreReadErrors) {
  // These are the valid leading parts; apart from the empty input, a case adds them up to the one
  // field that is wrong. A length of 0 means that exactly four characters follow.
  const Bytes name1 = cat({be32(1), Bytes{0, 0}});
  const Bytes classId = cat({be32(0), text("null")});
  const Bytes one = be32(1);
  const Bytes key = cat({be32(0), text("Item")});
  // A text count of 0x40000000 means 0x80000000 bytes, more than a signed 32-bit integer holds, so
  // the bounds check must not overflow when doubling it. The engine data cases carry "<<>>", which
  // would parse by itself; they fail only if the byte count is checked, such as 5 against the 4
  // bytes present.
  struct Case {
    const char* what;
    Bytes bytes;
  } const cases[] = {
      {"negative name length", cat({be32(-1), classId, be32(0)})},
      {"name past the end", cat({be32(1000), classId, be32(0)})},
      {"negative class id length", cat({name1, be32(-4), be32(0)})},
      {"class id past the end", cat({name1, be32(1000), be32(0)})},
      {"item count past the end", cat({name1, classId, be32(0x7FFFFFFF), key, text("long"), be32(1)})},
      {"negative key length", cat({name1, classId, one, be32(-2), text("long"), be32(1)})},
      {"list count past the end", cat({name1, classId, one, key, text("VlLs"), be32(1000), text("long"), be32(1)})},
      {"negative text length", cat({name1, classId, one, key, text("TEXT"), be32(-1)})},
      {"text past the end", cat({name1, classId, one, key, text("TEXT"), be32(0x40000000), Bytes{0, 65}})},
      {"negative engine data length", cat({name1, classId, one, key, text("tdta"), be32(-1), text("<<>>")})},
      {"engine data past the end", cat({name1, classId, one, key, text("tdta"), be32(5), text("<<>>")})},
      {"short double", cat({name1, classId, one, key, text("doub"), be32(0)})},
      {"short unit", cat({name1, classId, one, key, text("UntF"), text("#Pr")})},
      {"short type code", cat({name1, classId, one, key, text("lon")})},
      {"empty", Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(read_object(c.bytes), Psd::ReadError);
  }
}

TEST(Descriptor, TruncationAtEveryOffsetIsReadError) {
  const Bytes bytes = every_type();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    // The prefix is copied into a vector of its own, so a read past the cut leaves the allocation,
    // where a sanitizer can see it.
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(read_object(cut), Psd::ReadError);
  }
}

// In the top byte of a length, 0x7F makes the value huge, and 0x80 or 0xFF makes it negative.
// Other damage may still leave a readable descriptor, so a normal return is accepted too; an
// exception other than ReadError fails the test.
TEST(Descriptor, CorruptedBytesEndInDescriptorOrReadError) {
  const Bytes bytes = every_type();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (const std::uint8_t b : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      Bytes damaged = bytes;
      damaged[i] = b;
      try {
        read_object(damaged);
      } catch (const Psd::ReadError&) {
      }
    }
  }
}

TEST(Descriptor, NestingIsBounded) {
  DescValue v = w::desc_long(1);
  for (int i = 0; i < 32; ++i) v = w::desc_object("c", {{"k", v}});
  EXPECT_NO_THROW(read_object(w::descriptor("c", {{"k", v}})));

  w::ByteWriter lists;
  // The deep list is written as flat bytes, eight per level. The first count has no type code
  // before it because deepLists supplies that. With the empty innermost list this makes 100002
  // levels, and the reader has to refuse them before its recursion exhausts the stack.
  lists.i32(1);
  for (int i = 0; i < 100000; ++i) {
    lists.text("VlLs");
    lists.i32(1);
  }
  lists.text("VlLs");
  lists.i32(0);
  const DescValue deepLists = {"VlLs", lists.take()};
  EXPECT_THROW(read_object(w::descriptor("c", {{"k", deepLists}})), Psd::ReadError);

  DescValue objects = w::desc_long(1);
  // The limit holds for objects as well as lists, and the outer descriptor adds one more level to
  // these.
  for (int i = 0; i < Psd::kMaxDescriptorDepth + 1; ++i) objects = w::desc_object("c", {{"k", objects}});
  EXPECT_THROW(read_object(w::descriptor("c", {{"k", objects}})), Psd::ReadError);
}

}  // namespace
