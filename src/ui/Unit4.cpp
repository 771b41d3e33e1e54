#include "ui/Unit4.h"

#include <climits>
#include <vector>

#include "catalogue/Catalogue.h"
#include "game/Find.h"
#include "i18n/Messages.h"
#include "i18n/UndoTexts.h"
#include "install/Install.h"
#include "install/Record.h"
#include "install/Uninstall.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Registry.h"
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
    {"Form4", Kind::Form, "", 230, 161, 630, 262, "Quorrel v1.11 by Pelvar", 0, -1, nullptr, nullptr},
    {"Label1", Kind::Label, "", 172, 16, 189, 24, "Quorrel", kHeading, -1, nullptr, nullptr},
    {"Label3", Kind::Label, "", 172, 46, 450, 13, "", 0, -1, nullptr, nullptr},
    {"Label2", Kind::Label, "", 172, 64, 450, 13, "", 0, -1, nullptr, nullptr},
    {"ListBox1", Kind::ListBox, "", 172, 84, 450, 128, "", 0, 0, nullptr, nullptr},
    {"Button3", Kind::Button, "", 172, 224, 140, 25, "Nach Autos", 0, 3, On<&TForm4::Button3Click>, nullptr},
    {"Button1", Kind::Button, "", 412, 224, 105, 25, "Wiederherstellen", 0, 1, On<&TForm4::Button1Click>, nullptr},
    {"Button2", Kind::Button, "", 533, 224, 89, 25, "Schließen", 0, 2, On<&TForm4::Button2Click>, nullptr},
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
    case RestoreResult::kChanged:
      return i18n::UndoText(language, i18n::UndoListChanged);
  }
  return {};
}

TForm4::TForm4(Application& app, RestoreSession& restore)
    : Form("Form4", app, kForm4Design, restore.fs), session(restore) {
  OnShow = [this] { FormShow(); };
  OnShown = [this] { FormShown(); };
  OnPaint = [this](Canvas& canvas) { FormPaint(canvas); };
  // A double-click or Enter on a row does what the button under it does.
  ListBox1.OnClick = [this](Control& sender) { Button1Click(sender); };
}

void TForm4::FormShow() { ShowRecord(); }

// The folder dialog comes up in front of the window, not behind it.
void TForm4::FormShown() {
  if (session.game.empty() && folders_.empty() && folderDialog != nullptr) folderDialog->Show();
}

void TForm4::FormPaint(Canvas& canvas) { PaintStrip(*this, canvas); }

void TForm4::GameFolderChosen(const std::string& folder) {
  OpenFolder(folder);
}

void TForm4::OpenFolder(const std::string& folder) {
  session.game = sys::winpath::GameFolder(folder);
  if (!sys::winpath::IsFullPath(session.game)) session.game.clear();
  view_ = View::Installations;
  ShowRecord();
}

std::string CatalogueRowIn(const std::string& englishRow, i18n::Language language) {
  const std::vector<std::string> english = catalogue::DisplayList(i18n::kEnglish);
  const int row = catalogue::RowOfText(english, englishRow);
  if (row < 0) return englishRow;
  return catalogue::DisplayList(language)[static_cast<std::size_t>(row)];
}

std::vector<std::string> RecordedFolders(const sys::FileSystem& fs, const sys::Registry& registry) {
  std::vector<std::string> candidates = game::LastInstallFolders(registry);
  const auto root = sys::RegistryRoot::CurrentUser;
  for (const std::string& name : registry.SubKeys(root, install::kUninstallKeys)) {
    if (name.rfind("Quorrel-", 0) != 0) continue;
    const auto location = registry.ReadString(
        root, std::string(install::kUninstallKeys) + "\\" + name, "InstallLocation");
    if (location) candidates.push_back(sys::winpath::GameFolder(*location));
  }
  std::vector<std::string> folders;
  for (const std::string& folder : candidates) {
    if (!sys::winpath::IsFullPath(folder) || !fs.IsFile(folder + install::kRecordFile)) continue;
    bool known = false;
    for (const std::string& f : folders) known = known || sys::winpath::SamePath(f, folder);
    if (!known) folders.push_back(folder);
  }
  return folders;
}

namespace {

// The car an installation brought; a package without a car name is known by
// the car it replaced.
std::string CarOf(const install::Installation& entry, i18n::Language language) {
  return entry.car.empty() ? CatalogueRowIn(entry.row, language) : entry.car;
}

std::string InstallationRow(const install::Installation& entry, i18n::Language language) {
  std::string row = i18n::Fill(i18n::UndoText(language, i18n::UndoListRow),
                               {CarOf(entry, language), CatalogueRowIn(entry.row, language),
                                entry.date});
  if (entry.unfinished) row += " " + i18n::UndoText(language, i18n::UndoInterrupted);
  return row;
}

}  // namespace

void TForm4::ShowRecord() {
  std::vector<std::string> rows;
  rowIds_.clear();
  record_ = {};
  std::string heading, folderLine;
  bool canRestore = false;
  if (session.game.empty()) {
    view_ = View::Folders;
    folders_ = RecordedFolders(session.fs, session.registry);
  }
  if (session.language < 0) {
    // The newest installation's language, once: the window keeps it.
    session.language = i18n::kDeutsch;
    const std::string first = session.game.empty() ? (folders_.empty() ? "" : folders_[0])
                                                   : session.game;
    if (!first.empty()) {
      const auto& entries = install::LoadRecord(session.fs, first).record.installations;
      if (!entries.empty()) session.language = i18n::LanguageFromName(entries.back().language);
    }
  }
  const i18n::Language language = Language();
  if (view_ == View::Folders) {
    heading = i18n::UndoText(language, folders_.empty() ? i18n::UndoChooseFolder
                                                        : i18n::UndoFoldersHeading);
    for (const std::string& folder : folders_) rows.push_back(sys::winpath::ShownFolder(folder));
    canRestore = !rows.empty();
  } else {
    folders_.clear();
    folderLine = i18n::Fill(i18n::UndoText(language, i18n::UndoFolderLine),
                            {sys::winpath::ShownFolder(session.game)});
    const install::LoadedRecord loaded = install::LoadRecord(session.fs, session.game);
    record_ = loaded.record;
    const auto& installations = record_.installations;
    if (view_ == View::Cars) {
      // Each of the game's cars once, by the newest installation over it.
      std::vector<std::string> seen;
      for (auto it = installations.rbegin(); it != installations.rend(); ++it) {
        bool known = false;
        for (const std::string& row : seen) known = known || row == it->row;
        if (known) continue;
        seen.push_back(it->row);
        rows.push_back(i18n::Fill(i18n::UndoText(language, i18n::UndoCarRow),
                                  {CatalogueRowIn(it->row, language), CarOf(*it, language),
                                   it->date}));
        rowIds_.push_back(it->id);
      }
    } else {
      for (auto it = installations.rbegin(); it != installations.rend(); ++it) {
        rows.push_back(InstallationRow(*it, language));
        rowIds_.push_back(it->id);
      }
    }
    if (!loaded.usable()) {
      install::RestoreResult refused;
      refused.outcome = install::RestoreResult::kRefused;
      refused.code = loaded.malformed ? sys::kErrorInvalidData : loaded.code;
      heading = RestoreResultText(refused, language, session.game);
    } else if (rows.empty()) {
      heading = i18n::Fill(i18n::UndoText(language, i18n::UndoNothing),
                           {sys::winpath::ShownFolder(session.game)});
      // The entry in Windows' list that leads here goes: nothing is left to
      // undo (by this window, or the record was emptied by other means).
      install::UpdateUninstallEntry(session.fs, session.registry, session.game);
    } else {
      heading = i18n::UndoText(language, view_ == View::Cars ? i18n::UndoCarsHeading
                                                             : i18n::UndoListHeading);
    }
    canRestore = !rows.empty();
  }
  Label3.SetText(folderLine);
  Label2.SetText(heading);
  ListBox1.SetItems(rows);
  Button1.SetText(i18n::UndoText(language, view_ == View::Folders ? i18n::UndoOpen
                                                                   : i18n::UndoRestore));
  Button2.SetText(i18n::UndoText(language, i18n::UndoClose));
  switch (view_) {
    case View::Folders: Button3.SetText(i18n::TextsOf(language)[i18n::TextBrowse]); break;
    case View::Cars: Button3.SetText(i18n::UndoText(language, i18n::UndoByInstallation)); break;
    case View::Installations: Button3.SetText(i18n::UndoText(language, i18n::UndoByCar)); break;
  }
  Button3.SetEnabled(view_ == View::Folders || !record_.installations.empty());
  Button1.SetEnabled(canRestore);
}

void TForm4::Button3Click(Control&) {
  switch (view_) {
    case View::Folders:
      if (folderDialog != nullptr) folderDialog->Show();
      return;
    case View::Cars: view_ = View::Installations; break;
    case View::Installations: view_ = View::Cars; break;
  }
  ShowRecord();
}

void TForm4::Button1Click(Control&) {
  if (view_ == View::Folders) {
    const int row = ListBox1.itemIndex();
    if (!folders_.empty()) OpenFolder(folders_[row < 0 ? 0 : static_cast<std::size_t>(row)]);
    return;
  }
  if (session.game.empty() || rowIds_.empty()) return;
  // Nothing selected means the newest, as the list's heading says.
  const int row = ListBox1.itemIndex();
  unsigned id = record_.installations.back().id;
  if (row >= 0 && static_cast<std::size_t>(row) < rowIds_.size())
    id = rowIds_[static_cast<std::size_t>(row)];
  Restore(id);
}

void TForm4::Restore(unsigned id) {
  const i18n::Language language = Language();
  // The game holds its files, and a restore must not leave half a car: it
  // waits, as installing does.
  const std::string running =
      GameRunningText(session.fs, session.game, session.runningPrograms, language);
  if (!running.empty()) {
    app().Information(running);
    return;
  }
  const std::vector<unsigned> chain = install::UndoChain(record_, id);
  if (chain.empty()) return;
  if (chain.size() > 1) {
    // The newer ones that wrote its files go first: the player agrees once.
    std::string selected, newer;
    for (const install::Installation& entry : record_.installations) {
      if (entry.id == id) selected = InstallationRow(entry, language);
    }
    for (const unsigned other : chain) {
      for (const install::Installation& entry : record_.installations)
        if (entry.id == other && other != id) newer += "\n" + InstallationRow(entry, language);
    }
    const std::string question = i18n::Fill(i18n::UndoText(language, i18n::UndoTogether),
                                            {selected, newer.substr(1)});
    // Enter undoes nothing: those newer cars would be gone too.
    if (app().Question(question, /*defaultNo=*/true) != Answer::Yes) return;
  }
  // The window keeps answering while files go back (a held one is waited
  // for a moment); its buttons wait.
  std::vector<install::RestoreResult> results;
  {
    // The buttons answer again as the list says, also when the run failed.
    struct Waiting {
      TForm4& form;
      ~Waiting() {
        form.Button1.SetEnabled(!form.ListBox1.items().empty());
        form.Button2.SetEnabled(true);
        form.Button3.SetEnabled(!form.ListBox1.items().empty());
        form.ListBox1.SetEnabled(true);
      }
    } waiting{*this};
    // A double-click or Enter on the list would start another restore.
    ListBox1.SetEnabled(false);
    Button1.SetEnabled(false);
    Button2.SetEnabled(false);
    Button3.SetEnabled(false);
    app().backend().RunAside(
        [&] { results = install::RestoreChain(session.fs, session.game, chain); }, UINT_MAX,
        nullptr);
  }
  // What is left; the entry in Windows' list goes with the last installation.
  ShowRecord();
  // The window was closed meanwhile: the program ends, nothing more to say.
  if (app().terminated()) return;
  std::string text;
  for (const install::RestoreResult& result : results) {
    text += (text.empty() ? "" : "\n\n") + RestoreResultText(result, language, session.game);
  }
  app().Information(text);
}

void TForm4::Button2Click(Control&) { Close(); }

int RunRestore(Application& app, RestoreSession& session, const std::string& game) {
  session.game = sys::winpath::GameFolder(game);
  // A relative folder means nothing to a program started from Windows' list:
  // the folder dialog asks for the real one.
  if (!sys::winpath::IsFullPath(session.game)) session.game.clear();
  TForm4& form = app.CreateForm<TForm4>(session);
  // The folder dialog of the wizard, for a start without a folder; it opens
  // at the folder last installed into.
  Wizard wizard(session.fs);
  if (session.game.empty()) {
    TForm2& dialog = app.CreateForm<TForm2>(wizard);
    const std::vector<std::string> last = game::LastInstallFolders(session.registry);
    for (const std::string& folder : last) {
      if (session.fs.IsFolder(folder)) {
        dialog.startFolder = folder;
        break;
      }
    }
    dialog.OnFolderChosen = [&form](const std::string& folder) { form.GameFolderChosen(folder); };
    form.folderDialog = &dialog;
  }
  return app.Run();
}
