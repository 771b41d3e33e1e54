#include "ui/Unit1Design.h"

#include "ui/Unit1.h"

using widgets::Kind;
using namespace widgets;  // design flags

// One row per component, as a form file lists them.
// name, kind, parent, left, top, width, height, text, flags, tab, click, change
// clang-format off
const Design kForm1Design[] = {
    {"Form1", Kind::Form, "", 298, 121, 507, 342, "Quorrel v1.11 by Pelvar", 0, -1, nullptr, nullptr},
    {"Image2", Kind::Image, "", 0, 0, 164, 314, "", 0, -1, nullptr, nullptr},
    {"TabbedNotebook1", Kind::Notebook, "", 160, -24, 361, 385, "", kNoTabStop, 0, nullptr, nullptr},
    {"Sprache", Kind::Page, "TabbedNotebook1", 4, 24, 353, 357, "Sprache", 0, -1, nullptr, nullptr},
    {"Einleitung", Kind::Page, "TabbedNotebook1", 4, 24, 353, 357, "Einleitung", 0, -1, nullptr, nullptr},
    {"Waehlen", Kind::Page, "TabbedNotebook1", 4, 24, 353, 357, "Waehlen", 0, -1, nullptr, nullptr},
    {"Advanced", Kind::Page, "TabbedNotebook1", 4, 24, 353, 357, "Advanced", 0, -1, nullptr, nullptr},
    {"Fertig", Kind::Page, "TabbedNotebook1", 4, 24, 353, 357, "Fertig", 0, -1, nullptr, nullptr},
    {"Fehler", Kind::Page, "TabbedNotebook1", 4, 24, 353, 357, "Fehler", 0, -1, nullptr, nullptr},

    {"Label1", Kind::Label, "Sprache", 8, 16, 189, 24, "Quorrel", kHeading, -1, nullptr, nullptr},
    {"Label2", Kind::Label, "Sprache", 8, 64, 109, 13, "Choose your language:", 0, -1, nullptr, nullptr},
    {"RadioButton1", Kind::RadioButton, "Sprache", 8, 88, 113, 20, "deutsch", kChecked, 0, On<&TForm1::RadioButtonClick>, nullptr},
    {"RadioButton2", Kind::RadioButton, "Sprache", 8, 112, 113, 17, "english", 0, 1, On<&TForm1::RadioButtonClick>, nullptr},
    {"RadioButton3", Kind::RadioButton, "Sprache", 8, 136, 113, 17, "cesky", 0, 2, On<&TForm1::RadioButtonClick>, nullptr},
    {"RadioButton6", Kind::RadioButton, "Sprache", 8, 160, 121, 17, "français", 0, 6, On<&TForm1::RadioButtonClick>, nullptr},
    {"Button3", Kind::Button, "Sprache", 8, 312, 89, 25, "zurück", kDisabled, 5, nullptr, nullptr},
    {"Button2", Kind::Button, "Sprache", 128, 312, 89, 25, "weiter", 0, 4, On<&TForm1::Button2Click>, nullptr},
    {"Button1", Kind::Button, "Sprache", 248, 312, 89, 25, "Ende", 0, 3, On<&TForm1::Button1Click>, nullptr},

    {"Label3", Kind::Label, "Einleitung", 8, 16, 189, 24, "Quorrel", kHeading, -1, nullptr, nullptr},
    {"Label4", Kind::Label, "Einleitung", 8, 64, 253, 13, "Dieses Installationsprogramm wird nun folgendes Auto", 0, -1, nullptr, nullptr},
    {"Label5", Kind::Label, "Einleitung", 8, 80, 143, 13, "auf Ihrer Festplatte installieren:", 0, -1, nullptr, nullptr},
    {"Label6", Kind::Label, "Einleitung", 8, 120, 65, 13, "[Autoname]", kBold, -1, On<&TForm1::Label6Click>, nullptr},
    {"Label18", Kind::Label, "Einleitung", 8, 136, 71, 13, "gemoddet von:", 0, -1, nullptr, nullptr},
    {"Label19", Kind::Label, "Einleitung", 88, 136, 34, 13, "[Name]", 0, -1, nullptr, nullptr},
    {"Label20", Kind::Label, "Einleitung", 8, 152, 32, 13, "E-Mail:", 0, -1, nullptr, nullptr},
    {"Label21", Kind::Label, "Einleitung", 88, 152, 35, 13, "[E-Mail]", kLink, -1, On<&TForm1::Label21Click>, nullptr},
    {"Memo1", Kind::Memo, "Einleitung", 0, 184, 341, 113, "", kHidden | kReadOnly | kVScroll, 3, nullptr, nullptr},
    {"Button4", Kind::Button, "Einleitung", 8, 312, 89, 25, "zurück", 0, 0, On<&TForm1::Button4Click>, nullptr},
    {"Button5", Kind::Button, "Einleitung", 128, 312, 89, 25, "weiter", 0, 1, On<&TForm1::Button5Click>, nullptr},
    {"Button6", Kind::Button, "Einleitung", 248, 312, 89, 25, "Ende", 0, 2, On<&TForm1::Button1Click>, nullptr},

    {"Label8", Kind::Label, "Waehlen", 8, 16, 189, 24, "Quorrel", kHeading, -1, nullptr, nullptr},
    {"Label9", Kind::Label, "Waehlen", 8, 64, 316, 13, "Bitte geben Sie den Pfad des Mafia-Installations-Verzeichnisses an:", 0, -1, nullptr, nullptr},
    {"Label17", Kind::Label, "Waehlen", 8, 80, 213, 13, "(Pfad bitte mit einem Backslash abschließen!)", 0, -1, nullptr, nullptr},
    {"Edit1", Kind::Edit, "Waehlen", 8, 96, 249, 21, "C:\\Program Files\\Mafia\\", 0, 3, nullptr, On<&TForm1::Edit1Change>},
    {"Button16", Kind::Button, "Waehlen", 264, 96, 65, 21, "durchsuchen", 0, 7, On<&TForm1::Button16Click>, nullptr},
    {"Label10", Kind::Label, "Waehlen", 8, 136, 193, 13, "Bitte wählen Sie das zu ersetzende Auto:", 0, -1, nullptr, nullptr},
    {"ComboBox1", Kind::ComboBox, "Waehlen", 8, 152, 321, 21, "Auswahl", 0, 4, nullptr, On<&TForm1::ComboBox1Change>},
    {"Label35", Kind::Label, "Waehlen", 8, 175, 321, 13, "", 0, -1, nullptr, nullptr},
    {"Label11", Kind::Label, "Waehlen", 8, 192, 165, 13, "Möchten Sie ein Backup erstellen?", 0, -1, nullptr, nullptr},
    {"RadioButton4", Kind::RadioButton, "Waehlen", 8, 208, 41, 17, "ja", kDisabled, 5, On<&TForm1::RadioButton4Click>, nullptr},
    {"RadioButton5", Kind::RadioButton, "Waehlen", 56, 208, 89, 17, "nein", kDisabled | kChecked, 6, On<&TForm1::RadioButton4Click>, nullptr},
    {"Label24", Kind::Label, "Waehlen", 8, 240, 213, 13, "Es stehen verschiedene Farben zur Auswahl:", kHidden, -1, nullptr, nullptr},
    {"ComboBox2", Kind::ComboBox, "Waehlen", 8, 256, 321, 21, "Standard", kHidden, 8, nullptr, On<&TForm1::ComboBox2Change>},
    {"Label33", Kind::Label, "Waehlen", 8, 282, 321, 13, "", kHidden, -1, nullptr, nullptr},
    {"ProgressBar1", Kind::ProgressBar, "Waehlen", 8, 297, 321, 11, "", kHidden, -1, nullptr, nullptr},
    {"Button7", Kind::Button, "Waehlen", 8, 312, 89, 25, "zurück", 0, 0, On<&TForm1::Button7Click>, nullptr},
    {"Button8", Kind::Button, "Waehlen", 128, 312, 89, 25, "Fertigstellen", 0, 1, On<&TForm1::Button8Click>, nullptr},
    {"Button9", Kind::Button, "Waehlen", 248, 312, 89, 25, "Ende", 0, 2, On<&TForm1::Button1Click>, nullptr},

    {"Label26", Kind::Label, "Advanced", 8, 16, 189, 24, "Quorrel", kHeading, -1, nullptr, nullptr},
    {"Label27", Kind::Label, "Advanced", 8, 64, 304, 13, "Es stehen Sounds zur Verfügung. Möchten Sie diese einbinden?", kDisabled, -1, nullptr, nullptr},
    {"CheckBox1", Kind::CheckBox, "Advanced", 8, 88, 305, 17, "Sounds einbinden", kDisabled, 3, On<&TForm1::CheckBoxClick>, nullptr},
    {"CheckBox2", Kind::CheckBox, "Advanced", 8, 112, 305, 17, "vorhandene Sounds sichern", kDisabled, 4, On<&TForm1::CheckBoxClick>, nullptr},
    {"Label29", Kind::Label, "Advanced", 24, 128, 6, 13, "[]", kDisabled, -1, nullptr, nullptr},
    {"Label28", Kind::Label, "Advanced", 8, 176, 244, 13, "Möchten Sie die enthaltene vehicles.bin einbinden?", kDisabled, -1, nullptr, nullptr},
    {"CheckBox3", Kind::CheckBox, "Advanced", 8, 200, 305, 17, "vehicles.bin einbinden", kDisabled, 5, On<&TForm1::CheckBoxClick>, nullptr},
    {"CheckBox4", Kind::CheckBox, "Advanced", 8, 224, 305, 17, "vorhandene vehicles.bin sichern als vehicles.bak", kDisabled, 6, On<&TForm1::CheckBoxClick>, nullptr},
    {"Label30", Kind::Label, "Advanced", 24, 240, 6, 13, "[]", kDisabled, -1, nullptr, nullptr},
    {"Label34", Kind::Label, "Advanced", 8, 282, 321, 13, "", kHidden, -1, nullptr, nullptr},
    {"ProgressBar2", Kind::ProgressBar, "Advanced", 8, 297, 321, 11, "", kHidden, -1, nullptr, nullptr},
    {"Button17", Kind::Button, "Advanced", 8, 312, 89, 25, "zurück", 0, 0, On<&TForm1::Button17Click>, nullptr},
    {"Button18", Kind::Button, "Advanced", 128, 312, 89, 25, "Fertigstellen", 0, 1, On<&TForm1::Button18Click>, nullptr},
    {"Button19", Kind::Button, "Advanced", 248, 312, 89, 25, "Ende", 0, 2, On<&TForm1::Button1Click>, nullptr},

    {"Label12", Kind::Label, "Fertig", 8, 16, 189, 24, "Quorrel", kHeading, -1, nullptr, nullptr},
    {"Label13", Kind::Label, "Fertig", 8, 64, 219, 13, "Die Installation wurde erfolgreich durchgeführt.", 0, -1, nullptr, nullptr},
    {"Label14", Kind::Label, "Fertig", 8, 80, 228, 13, "Sie können das neue Fahrzeug nun verwenden.", 0, -1, nullptr, nullptr},
    {"Label31", Kind::Label, "Fertig", 8, 112, 250, 13, "Ersetzte Dateien sind in install_backup gesichert.", 0, -1, nullptr, nullptr},
    {"Label36", Kind::Label, "Fertig", 8, 144, 300, 13, "", 0, -1, nullptr, nullptr},
    {"Label32", Kind::Label, "Fertig", 8, 128, 300, 13, "Rückgängig: „Mafia cars (Quorrel)“ deinstallieren.", 0, -1, nullptr, nullptr},
    {"Label7", Kind::Label, "Fertig", 8, 160, 315, 13, "Dieses Programm ist in Zusammenarbeit mit Dornik entstanden.", 0, -1, nullptr, nullptr},
    {"Button10", Kind::Button, "Fertig", 8, 312, 89, 25, "zurück", kDisabled, 0, nullptr, nullptr},
    {"Button11", Kind::Button, "Fertig", 128, 312, 89, 25, "Fertigstellen", kDisabled, 1, nullptr, nullptr},
    {"Button12", Kind::Button, "Fertig", 248, 312, 89, 25, "Ende", 0, 2, On<&TForm1::Button12Click>, nullptr},

    {"Label15", Kind::Label, "Fehler", 8, 16, 189, 24, "Quorrel", kHeading, -1, nullptr, nullptr},
    {"Label16", Kind::Label, "Fehler", 8, 64, 236, 13, "Die Datei setup.ini konnte nicht initialisiert werden!", 0, -1, nullptr, nullptr},
    {"Label22", Kind::Label, "Fehler", 8, 80, 175, 13, "The file setup.ini could not be opend.", 0, -1, nullptr, nullptr},
    {"Label23", Kind::Label, "Fehler", 8, 96, 190, 13, "Soubor setup.ini nemohl být initializován!", 0, -1, nullptr, nullptr},
    {"Label25", Kind::Label, "Fehler", 8, 112, 161, 13, "Le dossier setup.ini a fait un faute!", 0, -1, nullptr, nullptr},
    {"Button13", Kind::Button, "Fehler", 8, 312, 89, 25, "zurück", kDisabled, 0, nullptr, nullptr},
    {"Button14", Kind::Button, "Fehler", 128, 312, 89, 25, "Fertigstellen", kDisabled, 1, nullptr, nullptr},
    {"Button15", Kind::Button, "Fehler", 248, 312, 89, 25, "Ende", 0, 2, On<&TForm1::Button15Click>, nullptr},

    // List holders below the client area; they never show.
    {"ListBox1", Kind::ListBox, "", 8, 360, 153, 33, "", kHidden, 1, nullptr, nullptr},
    {"FileListBox1", Kind::FileListBox, "", 8, 392, 153, 33, "", kHidden, 2, nullptr, nullptr},
    {"ComboBox3", Kind::ComboBox, "", 168, 368, 81, 21, "de", kHidden, 3, nullptr, nullptr},
    {"ComboBox4", Kind::ComboBox, "", 168, 392, 81, 21, "en", kHidden, 4, nullptr, nullptr},
    {"ComboBox5", Kind::ComboBox, "", 168, 416, 81, 21, "cz", kHidden, 5, nullptr, nullptr},
    {"ComboBox6", Kind::ComboBox, "", 168, 440, 81, 21, "frz", kHidden, 6, nullptr, nullptr},
    {"FileListBox2", Kind::FileListBox, "", 8, 424, 153, 33, "", kHidden, 7, nullptr, nullptr},
};
// clang-format on

static_assert(sizeof(kForm1Design) / sizeof(kForm1Design[0]) == 87,
              "1 window, 6 pages, 80 components");
