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

std::unique_ptr<Psd::DescObject> readObject(const Bytes& bytes, std::int32_t* end = nullptr,
                                            std::int32_t start = 0) {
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
Bytes everyType() {
  return w::descriptor("null", {
                                   {"Objt", w::descObject("Clss", {{"Inner", w::descLong(5)}})},
                                   {"List", w::descList({w::descLong(1), w::descDoub(2.5), w::descList({})})},
                                   {"Unit", w::descUnit("#Prc", 50.0)},
                                   {"Txt ", w::descText(u"Hi")},
                                   {"Doub", w::descDoub(-1.25)},
                                   {"Long", w::descLong(-3)},
                                   {"Bool", w::descBool(true)},
                                   {"Enum", w::descEnum("Ornt", "Hrzn")},
                                   {"EngineData", w::descData("\n\n<<\n\t/A 1\n\t/S (\xFE\xFF\0x)\n>>"s)},
                                   {DescKey::withLength("Long"), w::descLong(7)},
                               });
}

TEST(Descriptor, ReadsEveryItemType) {
  const Bytes bytes = everyType();
  std::int32_t end = 0;
  const auto d = readObject(bytes, &end);
  EXPECT_EQ(end, static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(d->classId, "null");
  EXPECT_EQ(d->items.size(), 9u) << "the length-form \"Long\" replaces the short form";

  const Psd::DescObject* inner = d->object("Objt");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->classId, "Clss");
  EXPECT_EQ(inner->longValue("Inner"), 5);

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
  EXPECT_EQ(d->text("Txt")->text, std::string("\0H\0i", 4));
  EXPECT_EQ(d->doubleValue("Doub"), -1.25);
  EXPECT_EQ(d->longValue("Long"), 7);
  EXPECT_EQ(d->boolValue("Bool"), true);
  ASSERT_NE(d->enumerated("Enum"), nullptr);
  EXPECT_EQ(d->enumerated("Enum")->type, "Ornt");
  EXPECT_EQ(d->enumerated("Enum")->value, "Hrzn");

  const Psd::DescData* data = d->data("EngineData");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Psd::engineRequired<std::int32_t>(data->engineData, "A"), 1);
  EXPECT_EQ(Psd::engineRequired<std::string>(data->engineData, "S"), "x");
}

TEST(Descriptor, TypedAccessTreatsOtherClassesAsAbsent) {
  const auto d = readObject(w::descriptor(
      "null",
      {{"Long", w::descLong(1)}, {"Null", w::descRaw("alis")}, {"List", w::descList({w::descLong(2)})}}));
  EXPECT_EQ(d->find("Missing"), nullptr);
  EXPECT_EQ(d->items.count("Null"), 1u);
  EXPECT_EQ(d->find("Null"), nullptr);
  EXPECT_EQ(d->text("Long"), nullptr);
  EXPECT_EQ(d->doubleValue("Long"), std::nullopt);
  EXPECT_EQ(d->longValue("List"), std::nullopt);
  EXPECT_EQ(d->list("List")->get<Psd::DescObject>(0), nullptr);
  EXPECT_EQ(d->list("List")->get<Psd::DescLong>(1), nullptr);
}

TEST(Descriptor, KeysAreTrimmedOfWhiteSpace) {
  struct Case {
    DescKey written;
    std::string stored;
  } const cases[] = {
      {"Txt ", "Txt"},  {"\tTxt", "Txt"},
      {"Tx\n\n", "Tx"}, {DescKey::withLength(" \t\n\v\f\rTxt\r\f\v\n\t "), "Txt"},
      {"Tx t", "Tx t"}, {DescKey::withLength("\x01Txt\xA0"), "\x01Txt\xA0"},
      {"    ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written.text);
    const auto d = readObject(w::descriptor("null", {{c.written, w::descLong(1)}}));
    ASSERT_EQ(d->items.size(), 1u);
    EXPECT_EQ(d->items.begin()->first, c.stored);
    EXPECT_EQ(d->longValue(c.stored), 1);
  }
}

TEST(Descriptor, RepeatedKeyHoldsTheLastItem) {
  const auto d = readObject(w::descriptor("null", {{"Key ", w::descLong(1)}, {"Key", w::descText(u"x")}}));
  EXPECT_EQ(d->items.size(), 1u);
  EXPECT_EQ(d->longValue("Key"), std::nullopt);
  ASSERT_NE(d->text("Key"), nullptr);
}

TEST(Descriptor, KeysInByteOrder) {
  const auto d = readObject(w::descriptor("null", {{"b", w::descLong(0)},
                                                   {"\xE9", w::descLong(0)},
                                                   {"ab", w::descLong(0)},
                                                   {"a", w::descLong(0)},
                                                   {"B", w::descLong(0)}}));
  std::vector<std::string> keys;
  for (const auto& item : d->items) keys.push_back(item.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "ab", "b", "\xE9"}));
}

TEST(Descriptor, ListCountsOfZeroOrLessAreEmpty) {
  const auto d = readObject(w::descriptor("null", {{"L0", w::descListWithCount(0, {})},
                                                   {"Lm", w::descListWithCount(-1, {})},
                                                   {"After", w::descLong(9)}}));
  EXPECT_EQ(d->list("L0")->size(), 0u);
  EXPECT_EQ(d->list("Lm")->size(), 0u);
  EXPECT_EQ(d->longValue("After"), 9);
}

TEST(Descriptor, UnknownTypeCodeIsAnEmptyEntryAndReadingGoesOnAfterIt) {
  for (const char* code : {"obj ", "type", "GlbC", "alis", "comp", "ObAr", "Xxxx"}) {
    SCOPED_TRACE(code);
    const auto d = readObject(w::descriptor(
        "null", {{"List", w::descList({w::descLong(1), w::descRaw(code),
                                       w::descObject("c", {{"In", w::descList({w::descRaw(code)})}})})},
                 {"U", w::descRaw(code)},
                 {"Next", w::descLong(3)}}));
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
    EXPECT_EQ(d->longValue("Next"), 3);
  }

  const Bytes item = cat({text("comp"), be32(0), be32(7)});
  Psd::Reader r(item);
  EXPECT_EQ(Psd::readDescItem(r), nullptr);
  EXPECT_EQ(r.pos(), 4);
}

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
    const auto d =
        readObject(w::descriptor("null", {{"Txt ", w::descText(c.units)}, {"Next", w::descLong(4)}}));
    ASSERT_NE(d->text("Txt"), nullptr);
    EXPECT_EQ(d->text("Txt")->text, c.expected);
    EXPECT_EQ(d->longValue("Next"), 4) << "the reading moves past every stored unit";
  }
}

TEST(Descriptor, BooleanByte) {
  for (const std::uint8_t b : {0x00, 0x01, 0x02, 0xFF}) {
    const auto d = readObject(w::descriptor("null", {{"B", w::descBoolByte(b)}}));
    EXPECT_EQ(d->boolValue("B"), b != 0) << int(b);
  }
}

TEST(Descriptor, EnteredAtNameOrAtClassId) {
  // As a type layer stores its text: a one-unit name, then the class id in
  // the four-character form.
  const Bytes bytes = w::descriptor(
      "TxLr", {{"Txt ", w::descText(u"Hi")},
               {"bounds", w::descObject("bounds", {{"Left", w::descUnit("#Pnt", 1.5)}})},
               {"EngineData", w::descData(w::engineDataText({{"EngineDict", w::EngineValue::dict({})}}))}});
  std::int32_t endAtName = 0;
  std::int32_t endAtClass = 0;
  const auto atName = readObject(bytes, &endAtName);
  const auto atClass = readObject(bytes, &endAtClass, 6);
  EXPECT_EQ(endAtName, endAtClass);
  for (const Psd::DescObject* d : {atName.get(), atClass.get()}) {
    EXPECT_EQ(d->classId, "TxLr");
    EXPECT_EQ(d->items.size(), 3u);
    EXPECT_EQ(d->object("bounds")->unit("Left")->value, 1.5);
    EXPECT_NO_THROW(
        Psd::engineRequired<Psd::EngineDataDict>(d->data("EngineData")->engineData, "EngineDict"));
  }

  const auto longName = readObject(w::descriptor("null", {{"A", w::descLong(1)}}, u"Frames"));
  EXPECT_EQ(longName->classId, "null");
  EXPECT_EQ(longName->longValue("A"), 1);
}

TEST(Descriptor, AnimationFrameList) {
  const auto frame = [](std::int32_t id, std::optional<std::int32_t> delay) {
    std::vector<DescMember> items = {{"FrID", w::descLong(id)}};
    if (delay) items.push_back({"FrDl", w::descLong(*delay)});
    return w::descObject("null", items);
  };
  const auto d = readObject(
      w::descriptor("null", {{"AFSt", w::descLong(0)},
                             {"FrIn", w::descList({frame(11, 10), frame(12, std::nullopt), frame(13, 50)})},
                             {"FSts", w::descList({w::descObject(
                                          "null", {{"FsID", w::descLong(1)}, {"AFrm", w::descLong(0)}})})}}));
  const Psd::DescList* frames = d->list("FrIn");
  ASSERT_NE(frames, nullptr);
  std::vector<std::pair<std::int32_t, std::int32_t>> got;
  for (std::size_t i = 0; i < frames->size(); ++i) {
    const Psd::DescObject* f = frames->get<Psd::DescObject>(i);
    ASSERT_NE(f, nullptr);
    got.emplace_back(f->longValue("FrID").value_or(-1), f->longValue("FrDl").value_or(0));
  }
  EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, std::int32_t>>{{11, 10}, {12, 0}, {13, 50}}));
}

TEST(Descriptor, EngineDataStaysWithinItsByteCount) {
  // Text after the dictionary, inside the byte count, is skipped.
  const auto d = readObject(w::descriptor(
      "null", {{"EngineData", w::descData("<< /A 1 >>\n\0garbage"s)}, {"Next", w::descLong(5)}}));
  EXPECT_EQ(Psd::engineRequired<std::int32_t>(d->data("EngineData")->engineData, "A"), 1);
  EXPECT_EQ(d->longValue("Next"), 5);

  // A dictionary left open at the byte count is not closed by what follows.
  const Bytes open = w::descriptor(
      "null",
      {{"EngineData", w::descRaw("tdta", cat({be32(8), text("<< /A 1 ")}))}, {"Z", w::descRaw(" >>")}});
  EXPECT_THROW(readObject(open), Psd::ReadError);
}

TEST(Descriptor, DamagedCountsAndLengthsAreReadErrors) {
  const Bytes name1 = cat({be32(1), Bytes{0, 0}});
  const Bytes classId = cat({be32(0), text("null")});
  const Bytes one = be32(1);
  const Bytes key = cat({be32(0), text("Item")});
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
      {"list count past the end",
       cat({name1, classId, one, key, text("VlLs"), be32(1000), text("long"), be32(1)})},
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
    EXPECT_THROW(readObject(c.bytes), Psd::ReadError);
  }
}

TEST(Descriptor, TruncationAtEveryOffsetIsReadError) {
  const Bytes bytes = everyType();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(readObject(cut), Psd::ReadError);
  }
}

TEST(Descriptor, CorruptedBytesEndInDescriptorOrReadError) {
  const Bytes bytes = everyType();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (const std::uint8_t b : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      Bytes damaged = bytes;
      damaged[i] = b;
      try {
        readObject(damaged);
      } catch (const Psd::ReadError&) {
      }
    }
  }
}

TEST(Descriptor, NestingIsBounded) {
  DescValue v = w::descLong(1);
  for (int i = 0; i < 32; ++i) v = w::descObject("c", {{"k", v}});
  EXPECT_NO_THROW(readObject(w::descriptor("c", {{"k", v}})));

  w::ByteWriter lists;
  lists.i32(1);
  for (int i = 0; i < 100000; ++i) {
    lists.text("VlLs");
    lists.i32(1);
  }
  lists.text("VlLs");
  lists.i32(0);
  const DescValue deepLists = {"VlLs", lists.take()};
  EXPECT_THROW(readObject(w::descriptor("c", {{"k", deepLists}})), Psd::ReadError);

  DescValue objects = w::descLong(1);
  for (int i = 0; i < Psd::kMaxDescriptorDepth + 1; ++i) objects = w::descObject("c", {{"k", objects}});
  EXPECT_THROW(readObject(w::descriptor("c", {{"k", objects}})), Psd::ReadError);
}

}  // namespace
