#pragma once
// Writers of the PSD blocks that carry animation: the animation-frame
// resource, a layer's per-frame states ("shmd") and type-layer text ("TySh").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/psdwriter/descriptor_writer.h"
#include "tools/psdwriter/psd_writer.h"

namespace psdwriter {

struct FrameEntry {
  std::int32_t id = 0;
  std::optional<std::int32_t> delay;  // hundredths of a second ("FrDl")
};

// Resource 4000 with the "mani", "IRFR" and "AnDs" markers and an "FrIn"
// list of the frames.
Resource animation_resource(const std::vector<FrameEntry>& frames, std::uint16_t id = 4000);

// The same resource data with the descriptor given as it stands.
Bytes animation_resource_data(const Bytes& descriptorBytes, const char* marker16 = "AnDs");

struct LayerState {
  std::vector<std::int32_t> frames;      // "FrLs"; empty: no list written
  bool emptyFrameList = false;           // write "FrLs" as an empty list
  std::optional<bool> enabled;           // "enab"
  std::optional<std::int32_t> dx, dy;    // "Ofst" "Hrzn", "Vrtc"
  std::optional<double> opacityPercent;  // "blendOptions" "Opct"
};

// An "shmd" block whose "mlst" item holds the layer states, after any
// decoy items.
InfoBlock frame_state_block(const std::vector<LayerState>& states,
                            const std::vector<std::string>& decoyKeys = {"cust"});

struct StyleRun {
  std::optional<std::int32_t> font = 0;  // index into the font set
  std::optional<double> fontSize = 24.0;
  std::optional<std::vector<double>> fill;  // alpha, red, green, blue (0-1)
  EngineMembers extra;                      // further StyleSheetData keys
};

// A style run that holds only the keys given, as a run of a real file that
// takes the rest from its style sheets does.
StyleRun style_run_of(EngineMembers keys);

// A paragraph run: its length and the keys of its "Properties"; without
// any run, one paragraph with the layer's justification is written.
struct ParagraphRun {
  std::int32_t length = 0;
  EngineMembers properties;
  std::optional<std::int32_t> defaultStyleSheet = 0;  // "DefaultStyleSheet"
};

// A colour as the engine data holds it: "Type" 1 and "Values" alpha, red,
// green and blue from 0 to 1.
EngineValue engine_colour(double alpha, double red, double green, double blue);

struct TypeLayer {
  std::u16string text = u"Text";
  double transform[6] = {1, 0, 0, 1, 10, 20};
  std::vector<std::u16string> fonts = {u"ArialMT"};
  std::int32_t justification = 0;
  std::vector<StyleRun> runs = {StyleRun{}};
  std::vector<std::int32_t> runLengths;    // "RunLengthArray"; empty: none
  std::vector<ParagraphRun> paragraphs;    // with their "RunLengthArray"
  std::optional<std::vector<double>> box;  // "BoxBounds"; none: point text
  bool documentResources = false;          // "DocumentResources" in place of "ResourceDict"
  // The document's normal style sheet ("StyleSheetSet" element 0, named by
  // "TheNormalStyleSheet") and normal paragraph sheet; none: not written.
  std::optional<EngineMembers> normalStyleSheet;
  std::optional<EngineMembers> normalParagraphSheet;
  std::optional<std::string> antiAlias;  // the "AntA" value ("AnSt", "antiAliasSharp" ...); none: not written
};

// The engine-data text of a type layer.
std::string type_engine_text(const TypeLayer& layout);

// A "TySh" block: version, transform, versions, the text descriptor with
// "Txt" and "EngineData", then a warp descriptor as image editors write it.
InfoBlock type_layer_block(const TypeLayer& layout);
InfoBlock type_layer_block(const TypeLayer& layout, const std::string& engineText);

}  // namespace psdwriter
