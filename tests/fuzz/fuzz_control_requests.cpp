// libFuzzer target: what an external controller sends, cut into requests as
// the server does and handled against a workspace with an open overlay, its
// fields, programmes and machines. Every reply is wire text (one byte per
// character) and a request never reaches outside the labels folder.

#include <QDir>
#include <QFile>

#include <memory>

#include "setup/control/control_commands.h"
#include "setup/control/control_protocol.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/setup/control/overlay_field.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

using workspace::owner;

// The main window as far as the commands need it: overlay nodes are the
// folders that hold a programme list.
class Host : public control::ControlHost {
 public:
  // LabelsFolder must end in a slash, since the name is appended directly: "Sport\Scores" becomes
  // LABELS/Sport/Scores. False leaves the workspace unchanged.
  bool select_overlay_node(const QString& folder) override {
    const QString path =
        owner().state().settings.LabelsFolder + QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Checked before the folder is looked up, so a name that leads outside stops the run even if
    // nothing exists there. The added slash also rules out the labels folder itself and a
    // neighbour such as LABELS2.
    fuzz::require(QDir::cleanPath(path).startsWith(QDir::cleanPath(owner().state().settings.LabelsFolder) +
                                                   QLatin1Char('/')),
                  "an overlay lies inside the labels folder");
    if (!QFile::exists(path + QStringLiteral("/programme.ini"))) return false;
    owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
      w.overlay.OverlayFolder = path + QLatin1Char('/');
      w.overlay.TemplateFolder = QStringLiteral("/templates/T/");
    });
    return true;
  }
  void fields_edited() override {}
  bool save_settings() override { return true; }
  void binding_saved() override {}
  void set_play_after_load(bool) override {}
  bool programme_request(int32_t, bool) override { return true; }
  // A machine answered.
  const devices::DeviceLinkState& device_link() override {
    // Set on every call, so a command that asks for the link finds a machine that has replied. The
    // reference points into this Host and is valid as long as it lives.
    link_.online_reply_seen = true;
    return link_;
  }
  void run_render() override {}
  void run_load() override {}
  // Commands always see no run in progress, whatever run_render or run_load were asked before.
  bool run_active() override { return false; }
  bool stop_flag() override { return false; }
  int32_t progressPercent() override { return 40; }
  void set_progress_percent(int32_t) override {}

 private:
  devices::DeviceLinkState link_;
};

void add_field(workspace::FieldType type, const QStringList& texts) {
  owner().change(workspace::Aspect::kFields, [&](workspace::Workspace& w) {
    w.fields.OverlayFields.append(control_test::overlay_field(type, texts));
  });
}

// A fresh workspace: the overlay "News" open, with a text and a list field,
// two programmes and three machines, one of them bound.
std::unique_ptr<workspace::StateOwner> setUp() {
  workspace::Environment env;
  // A fixed clock keeps an input's result independent of the time it is run.
  env.now = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)); };
  // Static because the returned owner outlives this function; the one object serves all inputs.
  static testsupport::FakeServices services;
  // Must come before load_default_MSG and add_field, which work through the global
  // workspace::owner(). The local variable hides the function of that name, hence the qualified
  // call below.
  auto owner = std::make_unique<testsupport::CurrentStateOwner>(env, services);
  workspace::load_default_MSG(workspace::owner());
  const QString labels = fuzz::scratch_folder() + QStringLiteral("LABELS/");
  for (const char* folder : {"News", "Sport/Scores"}) {
    QDir().mkpath(labels + QLatin1String(folder));
    QFile file(labels + QLatin1String(folder) + QStringLiteral("/programme.ini"));
    // "[x]\r\n" is 5 bytes, so a short write stops the run too.
    fuzz::require(file.open(QIODevice::WriteOnly) && file.write("[x]\r\n") == 5, "fixture written");
  }
  owner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.LabelsFolder = labels; });
  owner->change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
    w.overlay.OverlayFolder = labels + QStringLiteral("News/");
    w.overlay.TemplateFolder = QStringLiteral("/templates/T/");
  });
  add_field(workspace::FieldType::kText, {QStringLiteral("old"), QStringLiteral("second")});
  add_field(workspace::FieldType::kList, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  // A text field without any texts, so that requests can also hit a field with nothing in it.
  add_field(workspace::FieldType::kText, {});
  owner->change(workspace::Aspect::kProgrammes, [&](workspace::Workspace& w) {
    for (const char* name : {"Opening", "Closing"}) {
      workspace::Programme p;
      p.Program = QString::fromLatin1(name);
      w.programmes.Programmes.append(p);
    }
  });
  owner->change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
    for (const char* name : {"A01", "B01", "C01"}) {
      workspace::KXmach m;
      m.Machine = QString::fromLatin1(name);
      w.machines.KXmachs.append(m);
    }
    w.machines.BoundMachines.append(1);
  });
  return owner;
}

// One wire byte holds at most 0xFF: U+00FC passes, U+2013 does not. Empty text passes.
bool wire_text(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() > 0xFF) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::unique_ptr<workspace::StateOwner> owner = setUp();
  Host host;
  QString buffer = control::frame_received(fuzz::bytes_of(data, size));
  fuzz::require(wire_text(buffer), "the buffer is wire text");
  QString request;
  int served = 0;
  // The limit of 64 bounds the time per input; requests beyond it stay in the buffer. State is
  // kept between requests, so a later one sees the overlay, fields and bindings left by those
  // before.
  while (served < 64 && control::take_request(buffer, request)) {
    ++served;
    const control::ControlRequest parsed = control::parse_control_request(request);
    const control::CommandOutcome outcome = control::handle_control_request(parsed, workspace::owner(), host);
    fuzz::require(wire_text(outcome.Reply), "a reply is wire text");
    // HELP is exempt because its reply may span several lines.
    if (parsed.Word != QLatin1String("HELP")) {
      fuzz::require(!outcome.Reply.contains(QLatin1Char('\r')) && !outcome.Reply.contains(QLatin1Char('\n')),
                    "a reply is one line");
    }
    const QByteArray line = control::reply_line(outcome.Reply, outcome.Lines);
    // Six bytes are added to the text whatever it holds. The sum also fails if a character is
    // encoded as two bytes, so it depends on the reply being wire text.
    fuzz::require(line.size() == outcome.Reply.size() + 6, "a reply line is its text");
    if (outcome.Lines == control::ReplyLines::kOne) {
      fuzz::require(line.count('\r') == 1 && line.count('\n') == 1 && line.endsWith("\r\n"), "a reply is one line");
    }
  }
  // Holds for a trailing piece without a line end as well as for whole requests left by the limit.
  fuzz::require(control::unended_length(buffer) <= buffer.size(), "the unended text is part of the buffer");
  return 0;
}
