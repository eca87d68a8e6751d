#pragma once
// The template wizard's own state: the launch request and the working state
// the steps share. The program's main makes its holder (TemplatesOwner) and
// hands it to the windows that open the wizard.
//
// The target screen of the wizard is the screen format of the start-up
// settings: ScreenWidth, ScreenHeight, ScreenFps (the refresh rate) and
// PreviewWidth, PreviewHeight (the design size), so the screen last chosen
// is saved with the start-up settings.

#include <QString>

#include <cstdint>

#include "common/lists.h"
#include "setup/workspace/subsystem_state.h"

namespace templates {

// How the wizard was started (TemplateWizardRequest::WizardMode); any other
// value behaves as kWizardManage.
enum WizardModeCode : int32_t {
  kWizardManage = 1,         // template management (add-overlay dialog)
  kWizardNewForOverlay = 2,  // a new template for an overlay being made
  kWizardEditTemplate = 3,   // edit the current overlay's template
};

struct TemplateWizardRequest {
  int32_t WizardMode = kWizardManage;
  // In (modes 2 and 3): the template to open or make. Out: the template
  // folder after "TEMPLATE DONE" in modes 2 and 3, else empty.
  QString TemplatePath;
  // 1: open the named template when it holds "programme.ini".
  int32_t OpenExisting = 0;
  // Out: the template's description after "TEMPLATE DONE".
  QString Description;
};

// The kind of a template's graphic; also the number of its picture.
enum GraphicKind : int32_t {
  kGraphicPngStatic = 1,
  kGraphicPngSequence = 2,
  kGraphicGifStatic = 3,
  kGraphicGifAnimated = 4,
  kGraphicPsdStatic = 5,
  kGraphicPsdAnimated = 6,
};

struct TemplateGraphic {
  QString FileName;  // as listed; a sequence's first frame (".0000.png")
  QString BaseName;  // lower case, without ".psd"/".gif"/".png"/".0000.png"
  QString KindText;
  int32_t Kind = kGraphicPngStatic;
  int32_t Frames = 1;
  int32_t Duration = 0;  // ms; 0 for a still
  int32_t Width = 0;
  int32_t Height = 0;
};

// The graphic format chosen last in the import step
// (StartupSettings::LastFileTypeToAdd); any other value shows PSD.
enum FileTypeToAdd : int32_t {
  kAddPsd = 1,
  kAddGif = 2,
  kAddPng = 3,
  kAddPngSequence = 4,
  kAddJpg = 5,
};

// ImageEditSettings::MirrorMode: the mirror of the picture as it is shown.
enum class Mirror : int32_t {
  kNone = 0,
  kLeftRight = 1,
  kTopBottom = 2,
};

// The edit of one still image before it joins the template.
struct ImageEditSettings {
  int32_t QuarterTurns = 0;  // clockwise, 0 to 3
  Mirror MirrorMode = Mirror::kNone;
  int32_t ViewWidth = 0;  // the image in its displayed orientation
  int32_t ViewHeight = 0;
  int32_t CropLeft = 0;  // pixels of the displayed image
  int32_t CropTop = 0;
  int32_t CropWidth = 0;
  int32_t CropHeight = 0;
  int32_t UseTransparency = 0;
  int32_t KeyRed = 0;
  int32_t KeyGreen = 0;
  int32_t KeyBlue = 0;
  int32_t KeyFuzz = 25;  // channel levels
  int32_t ResizePercent = 100;
};

// The template information dialog's result.
enum TemplateInfoResult : int32_t {
  kTemplateInfoOk = 0,
  kTemplateInfoEdit = 1,  // "Edit this template"
};

struct TemplatesState {
  TemplateWizardRequest wizard;

  // The working state the wizard's steps share.
  common::List<TemplateGraphic> TemplateGraphics;
  // The current graphic.
  QString TimesFileName;  // relative to the current overlay folder
  common::StringList FrameNames;
  common::LongList FrameTimes;  // ms, parallel to FrameNames
  int32_t FrameCount = 0;
  int32_t TotalFrameTime = 0;
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  QString ChosenFile;  // full path of the file picked in the import step
  ImageEditSettings edit;
};

using TemplatesOwner = workspace::SubsystemState<TemplatesState>;

}  // namespace templates
