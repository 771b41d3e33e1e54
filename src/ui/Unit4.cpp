#include "ui/Unit4.h"

#include <climits>
#include <vector>

#include "i18n/Messages.h"
#include "i18n/UndoTexts.h"
#include "install/Install.h"
#include "install/Record.h"
#include "install/Uninstall.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/WinPath.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Wizard.h"

using namespace widgets;

namespace {

// The wizard's look at a smaller size: the strip at the left, the heading and
// the buttons where the wizard's pages have them.
// clang-format off
const Design kForm4Design[] = {
    {"Form4", Kind::Form, "", 250, 161, 600, 262, "Quorrel v1.11 by Pelvar", 0, -1, nullptr, nullptr},
    {"Label1", Kind::Label, "", 172, 16, 189, 24, "Quorrel", kHeading, -1, nullptr, nullptr},
    {"Label2", Kind::Label, "", 172, 64, 420, 13, "", 0, -1, nullptr, nullptr},
    {"ListBox1", Kind::ListBox, "", 172, 84, 420, 128, "", 0, 0, nullptr, nullptr},
    {"Button1", Kind::Button, "", 382, 224, 105, 25, "Wiederherstellen", 0, 1, On<&TForm4::Button1Click>, nullptr},
    {"Button2", Kind::Button, "", 503, 224, 89, 25, "Schließen", 0, 2, On<&TForm4::Button2Click>, nullptr},
};
// clang-format on

constexpr std::size_t kShown = 15;

std::string Reason(const install::LeftAlone& left, i18n::Language language) {
  std::string reason;
  switch (left.why) {
    case install::LeftAlone::kChanged: reason = i18n::UndoText(language, i18n::UndoChanged); break;
    case install::LeftAlone::kNotSaved: reason = i18n::UndoText(language, i18n::UndoNotSaved); break;
    case install::LeftAlone::kCopyLost: reason = i18n::UndoText(language, i18n::UndoCopyLost); break;
  }
  if (!left.copy.empty() && left.why != install::LeftAlone::kCopyLost) {
    reason += "; " + i18n::Fill(i18n::UndoText(language, i18n::UndoCopyStays), {left.copy});
  }
  return reason;
}

// A record's or a file's trouble: the code's reason, or that the record is none.
std::string CodeReason(unsigned code, i18n::Language language) {
  return code == sys::kErrorInvalidData ? i18n::UndoText(language, i18n::UndoNotARecord)
                    : i18n::FailureReason(language, code, false);
}

}  // namespace

std::string RestoreResultText(const install::RestoreResult& result, i18n::Language language,
                              const std::string& game) {
  using install::RestoreResult;
  const std::string record = game + install::kRecordFile;
  // A package without a car name is known by the car it replaced.
  const std::string car = result.undone.car.empty() ? result.undone.row : result.undone.car;
  switch (result.outcome) {
    case RestoreResult::kRestored: {
      if (result.left.empty()) return i18n::Fill(i18n::UndoText(language, i18n::UndoDone), {car});
      std::string text = i18n::Fill(i18n::UndoText(language, i18n::UndoDonePartly), {car});
      for (std::size_t i = 0; i < result.left.size() && i < kShown; ++i) {
        text += "\n" + result.left[i].path + " (" + Reason(result.left[i], language) + ")";
      }
      if (result.left.size() > kShown) {
        text += "\n\xE2\x80\xA6 (+" + std::to_string(result.left.size() - kShown) + ")";
      }
      return text;
    }
    case RestoreResult::kHeld:
      return i18n::Fill(i18n::UndoText(language, i18n::UndoHeld), {result.held});
    case RestoreResult::kFailed:
      return i18n::Fill(i18n::UndoText(language, i18n::UndoFailed),
                        {result.held, CodeReason(result.code, language)});
    case RestoreResult::kBusy:
      return i18n::Format(i18n::MessageText(language, i18n::MessageFolderBusy),
                          {sys::winpath::ShownFolder(game)});
    case RestoreResult::kNothing:
      return i18n::Fill(i18n::UndoText(language, i18n::UndoNothing),
                        {sys::winpath::ShownFolder(game)});
    case RestoreResult::kRefused:
      return i18n::Fill(i18n::UndoText(language, i18n::UndoRefused),
                        {record, CodeReason(result.code, language)});
    case RestoreResult::kNotSaved:
      return i18n::Fill(i18n::UndoText(language, i18n::UndoRecordNotSaved),
                        {record, CodeReason(result.code, language)});
  }
  return {};
}

TForm4::TForm4(Application& app, RestoreSession& restore)
    : Form("Form4", app, kForm4Design, restore.fs), session(restore) {
  OnShow = [this] { FormShow(); };
  OnPaint = [this](Canvas& canvas) { FormPaint(canvas); };
}

void TForm4::FormShow() {
  ShowRecord();
  if (session.game.empty() && folderDialog != nullptr) folderDialog->Show();
}

void TForm4::FormPaint(Canvas& canvas) { PaintStrip(*this, canvas); }

void TForm4::GameFolderChosen(const std::string& folder) {
  session.game = sys::winpath::GameFolder(folder);
  if (!sys::winpath::IsFullPath(session.game)) session.game.clear();
  ShowRecord();
}

void TForm4::ShowRecord() {
  std::vector<std::string> rows;
  std::string heading;
  if (session.game.empty()) {
    heading = i18n::UndoText(language_, i18n::UndoChooseFolder);
  } else {
    const install::LoadedRecord loaded = install::LoadRecord(session.fs, session.game);
    const auto& installations = loaded.record.installations;
    if (!installations.empty()) {
      language_ = i18n::LanguageFromName(installations.back().language);
    }
    for (auto it = installations.rbegin(); it != installations.rend(); ++it) {
      // To the minute: the seconds tell a player nothing.
      std::string row = i18n::Fill(i18n::UndoText(language_, i18n::UndoListRow),
                                   {it->car, it->row, it->date.substr(0, 16)});
      if (it->unfinished) row += " " + i18n::UndoText(language_, i18n::UndoInterrupted);
      rows.push_back(row);
    }
    if (!loaded.usable()) {
      install::RestoreResult refused;
      refused.outcome = install::RestoreResult::kRefused;
      refused.code = loaded.malformed ? sys::kErrorInvalidData : loaded.code;
      heading = RestoreResultText(refused, language_, session.game);
    } else if (rows.empty()) {
      heading = i18n::Fill(i18n::UndoText(language_, i18n::UndoNothing),
                           {sys::winpath::ShownFolder(session.game)});
      // The entry in Windows' list that leads here goes: nothing is left to
      // undo (by this window, or the record was emptied by other means).
      install::UpdateUninstallEntry(session.fs, session.registry, session.game);
    } else {
      heading = i18n::UndoText(language_, i18n::UndoListHeading);
    }
  }
  Label2.SetText(heading);
  ListBox1.SetItems(rows);
  Button1.SetText(i18n::UndoText(language_, i18n::UndoRestore));
  Button2.SetText(i18n::UndoText(language_, i18n::UndoClose));
  Button1.SetEnabled(!rows.empty());
}

void TForm4::Button1Click(Control&) {
  if (session.game.empty()) return;
  // The game holds its files, and a restore must not leave half a car: it
  // waits, as installing does.
  const std::string running =
      GameRunningText(session.fs, session.game, session.runningPrograms, language_);
  if (!running.empty()) {
    app().Information(running);
    return;
  }
  // The window keeps answering while files go back (a held one is waited
  // for a moment); its buttons wait.
  install::RestoreResult result;
  {
    // Restore answers again as the list says, also when the run failed.
    struct Waiting {
      TForm4& form;
      ~Waiting() {
        form.Button1.SetEnabled(!form.ListBox1.items().empty());
        form.Button2.SetEnabled(true);
      }
    } waiting{*this};
    Button1.SetEnabled(false);
    Button2.SetEnabled(false);
    app().backend().RunAside(
        [&] { result = install::RestoreNewest(session.fs, session.game); }, UINT_MAX, nullptr);
  }
  const i18n::Language language =
      result.undone.language.empty() ? language_ : i18n::LanguageFromName(result.undone.language);
  // What is left; the entry in Windows' list goes with the last installation.
  ShowRecord();
  // The window was closed meanwhile: the program ends, nothing more to say.
  if (app().terminated()) return;
  app().Information(RestoreResultText(result, language, session.game));
}

void TForm4::Button2Click(Control&) { Close(); }

int RunRestore(Application& app, RestoreSession& session, const std::string& game) {
  session.game = sys::winpath::GameFolder(game);
  // A relative folder means nothing to a program started from Windows' list:
  // the folder dialog asks for the real one.
  if (!sys::winpath::IsFullPath(session.game)) session.game.clear();
  TForm4& form = app.CreateForm<TForm4>(session);
  // The folder dialog of the wizard, for a start without a folder.
  Wizard wizard(session.fs);
  if (session.game.empty()) {
    TForm2& dialog = app.CreateForm<TForm2>(wizard);
    dialog.OnFolderChosen = [&form](const std::string& folder) { form.GameFolderChosen(folder); };
    form.folderDialog = &dialog;
  }
  return app.Run();
}
