/*
 * Tests what the wizard shows right after Start for different package folders: which page opens,
 * which labels and state fields setup.ini fills, which variant files are listed, and which error
 * boxes appear. Each test writes files under pkg, calls Start, and then inspects F1(), St(),
 * wizard->Form3 and the boxes recorded in backend.shown. Loops that call Start more than once
 * clear backend.shown first, so each case counts only its own boxes.
 */
#include <algorithm>

#include "WizardFixture.h"
#include "ui/InstallSession.h"

using widgets::BoxKind;

TEST_F(WizardTest, OpensInDeutschOnSpracheWithThePackageRead) {
  FullPackage();
  Start();
  EXPECT_EQ(ShownPage(), "Sprache");
  EXPECT_TRUE(F1().RadioButton1.checked());
  EXPECT_FALSE(F1().RadioButton2.checked());
  EXPECT_EQ(St().Language, i18n::kDeutsch);
  EXPECT_EQ(F1().Button2.text(), "weiter");
  EXPECT_EQ(F1().ComboBox1.text(), "Auswahl");
  EXPECT_EQ(F1().ComboBox1.itemIndex(), -1);
  EXPECT_EQ(F1().ComboBox1.items().size(), 206u);
  EXPECT_EQ(F1().Label29.text(), "");
  EXPECT_EQ(F1().Label30.text(), "");

  // PackageDir ends in a backslash, so the model sources below are that prefix joined directly to
  // "models\\...".
  EXPECT_EQ(St().PackageDir, Win(pkg) + "\\");
  EXPECT_EQ(F1().Label6.text(), "Roadster");
  EXPECT_EQ(F1().Label19.text(), "Maker");
  EXPECT_EQ(F1().Label21.text(), "maker@example.invalid");
  EXPECT_EQ(St().InfoLine, "maker@example.invalid");
  EXPECT_EQ(St().SetupLineCount, 5);
  EXPECT_EQ(St().ModelSource, St().PackageDir + "models\\road.4ds");
  EXPECT_EQ(St().ExtraModelSource, St().PackageDir + "models\\road_x.4ds");
  EXPECT_EQ(St().TextureNames[0], "body.tga");
  EXPECT_EQ(St().TextureNames[1], "wheel.tga");
  // Texture slots after the ones setup.ini names stay empty strings.
  EXPECT_EQ(St().TextureNames[2], "");

  EXPECT_TRUE(F1().ComboBox2.visible());
  EXPECT_TRUE(F1().Label24.visible());
  EXPECT_EQ(F1().ComboBox2.items(), (std::vector<std::string>{"Standard", "Blue.tga", "red.tga"}));
  EXPECT_EQ(F1().ComboBox2.itemIndex(), 0);
  // ColourCount counts only the variant files, not the leading "Standard" entry: three items,
  // count 2.
  EXPECT_EQ(St().ColourCount, 2);

  TForm3& f3 = *wizard->Form3;
  EXPECT_EQ(f3.ComboBox1.items(),
            (std::vector<std::string>{"Standard", "variant1.4ds", "variant2.4ds"}));
  EXPECT_TRUE(backend.shown.empty());
}

// Unzipped, the files systems leave in folders are plain files; they are
// still no colour or model variant.
TEST_F(WizardTest, JunkFilesAreNoVariants) {
  FullPackage();
  // Each junk name goes into both variant folders; the lists must still match the plain full
  // package's exactly.
  for (const char* junk : {"Thumbs.db", "desktop.ini", "._red.tga"}) {
    WriteFile(pkg / "color" / junk, "junk");
    WriteFile(pkg / "cars" / junk, "junk");
  }
  Start();
  EXPECT_EQ(F1().ComboBox2.items(), (std::vector<std::string>{"Standard", "Blue.tga", "red.tga"}));
  EXPECT_EQ(wizard->Form3->ComboBox1.items(),
            (std::vector<std::string>{"Standard", "variant1.4ds", "variant2.4ds"}));
}

TEST_F(WizardTest, WithoutSetupIniOpensOnFehlerAndStillReadsPictureAndVariants) {
  WriteFile(pkg / "cars/variant.4ds", "v");
  WriteFile(pkg / "color/red.tga", "r");
  Start();
  EXPECT_EQ(ShownPage(), "Fehler");
  EXPECT_EQ(St().SetupLineCount, 0);
  EXPECT_EQ(F1().Label6.text(), "[Autoname]");
  EXPECT_EQ(F1().Label19.text(), "[Name]");
  EXPECT_EQ(F1().Label21.text(), "[E-Mail]");
  // Two items: "Standard" plus variant.4ds, even though no setup.ini was read.
  EXPECT_EQ(wizard->Form3->ComboBox1.items().size(), 2u);
  EXPECT_TRUE(F1().ComboBox2.visible());
  EXPECT_EQ(F1().focused, &F1().Button15);  // the only way on
  // With no exit question shown, this click alone must end the application.
  F1().Button15.UserClick();
  EXPECT_TRUE(app->terminated());
  EXPECT_TRUE(backend.shown.empty());  // no exit question
}

// Unpacked from an archive of the package's folder rather than of its
// content: the box names the folder that holds setup.ini, in the four
// languages; the page keeps its own texts.
TEST_F(WizardTest, APackageFoldersDownIsNamedBeforeFehler) {
  // The __MACOSX entry and the zip are decoys; only the nested folder holds a real setup.ini, and
  // that is the folder the box must name.
  WriteFile(pkg / "__MACOSX/Astura by Tomas/._setup.ini", "mac");
  WriteFile(pkg / "Astura by Tomas.zip", "PK");
  WriteFile(pkg / "Astura by Tomas/Astura 1936/setup.ini", "Astura, Tomas, t@example.invalid\r\n");
  Start();
  EXPECT_EQ(ShownPage(), "Fehler");
  EXPECT_EQ(F1().Label16.text(), "Die Datei setup.ini konnte nicht initialisiert werden!");
  EXPECT_EQ(F1().Label6.text(), "[Autoname]");
  EXPECT_EQ(St().ExitCode, kExitBadInput);
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Error);
  EXPECT_EQ(backend.shown[0].text,
            "setup.ini liegt nicht hier, sondern im Ordner „Astura by Tomas\\Astura 1936\\“. "
            "Starten Sie das Programm aus diesem Ordner; fehlt es dort, kopieren Sie es hinein.\n"
            "setup.ini is not here but in the folder \"Astura by Tomas\\Astura 1936\\\". Start "
            "the program from that folder; if it is not there, copy it in.\n"
            "setup.ini není zde, ale ve složce „Astura by Tomas\\Astura 1936\\“. Spusťte program "
            "z této složky; pokud tam chybí, zkopírujte ho tam.\n"
            "setup.ini n´est pas ici mais dans le dossier « Astura by Tomas\\Astura 1936\\ ». "
            "Lancez le programme depuis ce dossier ; s´il n´y est pas, copiez-le dedans.");
}

// Each case gives setup.ini's text, the page it must open on, the car name label, the counted
// lines and whether an extra model source was set. For example, a trailing "\r\n\r\n" counts 3
// lines, the same text without a final newline counts 2, and a file with no model line ends on
// "Fehler".
TEST_F(WizardTest, SetupFileShapesDecideThePage) {
  struct Case {
    const char* setup;
    const char* page;
    const char* label6;
    int lines;
    bool extra;
    const char* why;  // the error box's first line; none when empty
  } cases[] = {
      {"Car, A, m\r\nmodel.4ds\r\n\r\n", "Sprache", "Car", 3, false, ""},
      {"Car, A, m\r\nmodel.4ds", "Sprache", "Car", 2, false, ""},
      {"Car, A, m\r\n", "Fehler", "Car", 1, false, ""},
      {"", "Fehler", "---", 0, false, ""},
      {"Car, A, m\nmodel.4ds\nextra.4ds\n", "Sprache", "Car", 3, true, ""},
      // Names that would lead out of the package or the game folder: the
      // box says which line and why.
      {"Car, A, m\r\n..\\..\\evil.4ds\r\n", "Fehler", "Car", 2, false,
       "setup.ini, Zeile 2: „..\\..\\evil.4ds“ enthält „..“ und führt aus dem Ordner heraus."},
      {"Car, A, m\r\nmodel.4ds\r\nC:\\Windows\\x.dll\r\n", "Fehler", "Car", 3, false,
       "setup.ini, Zeile 3: „C:\\Windows\\x.dll“ enthält ein Laufwerk oder einen Doppelpunkt."},
      {"Car, A, m\r\nmodel.4ds\r\n\r\n\\abs.tga\r\n", "Fehler", "Car", 4, false,
       "setup.ini, Zeile 4: „\\abs.tga“ ist ein absoluter Pfad."},
      {"Car, A, m\r\n\r\nsub\\..\\..\\x.4ds\r\n", "Fehler", "Car", 3, false,
       "setup.ini, Zeile 3: „sub\\..\\..\\x.4ds“ enthält „..“ und führt aus dem Ordner heraus."},
      {"Car, A, m\r\nmodel.4ds\r\n\r\nCOM1.tga\r\n", "Fehler", "Car", 4, false,
       "setup.ini, Zeile 4: „COM1.tga“ ist ein Gerätename wie NUL oder COM1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    WriteFile(pkg / "setup.ini", c.setup);
    backend.shown.clear();
    Start();
    EXPECT_EQ(ShownPage(), c.page);
    EXPECT_EQ(F1().Label6.text(), c.label6);
    EXPECT_EQ(St().SetupLineCount, c.lines);
    // Only the LF-only case has a third line naming a model, so only that case sets
    // ExtraModelSource.
    EXPECT_EQ(!St().ExtraModelSource.empty(), c.extra);
    // On "Fehler" nothing half-parsed may remain: the model source and the first texture stay
    // empty even when earlier lines were valid.
    if (std::string(c.page) == "Fehler") {
      EXPECT_TRUE(St().ModelSource.empty());
      EXPECT_TRUE(St().TextureNames[0].empty());
    }
    // An empty why means no box at all, so the box checks below are skipped.
    if (*c.why == '\0') {
      EXPECT_TRUE(backend.shown.empty());
      continue;
    }
    // One line in each language of the "Fehler" page, in its order.
    ASSERT_EQ(backend.shown.size(), 1u);
    EXPECT_EQ(backend.shown[0].kind, BoxKind::Error);
    const std::string& text = backend.shown[0].text;
    // The German sentence must be the whole first line, exact to the quotes.
    EXPECT_EQ(text.substr(0, text.find('\n')), c.why);
    // Three newlines means four lines; the three finds below check that English, Czech and French
    // follow.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_NE(text.find("\nsetup.ini, line "), std::string::npos);
    EXPECT_NE(text.find("\nsetup.ini, řádek "), std::string::npos);
    EXPECT_NE(text.find("\nsetup.ini, ligne "), std::string::npos);
  }
}

TEST_F(WizardTest, UnreadableSetupIniShowsTheErrorAndOpensOnFehler) {
  FullPackage();
  // The hook marks setup.ini unreadable in the test file system before the wizard reads the
  // package.
  Start([&](TestFileSystem& f) { f.unreadable.insert(Win(pkg) + "\\setup.ini"); });

  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Error);
  EXPECT_EQ(backend.shown[0].caption, "quorrel");
  EXPECT_EQ(backend.shown[0].text, "Datei " + Win(pkg) + "\\setup.ini kann nicht geöffnet werden.");
  EXPECT_EQ(ShownPage(), "Fehler");  // as unusable as a missing one
  EXPECT_TRUE(St().ModelSource.empty());
  // An unreadable setup.ini hides the colour combo, yet the model variants are still listed
  // because FormShow ran.
  EXPECT_FALSE(F1().ComboBox2.visible());                  // colour variants were not listed
  EXPECT_EQ(wizard->Form3->ComboBox1.items().size(), 3u);  // FormShow still ran
}

TEST_F(WizardTest, ABrokenPictureShowsTheBitmapErrorAndStillListsTheVariants) {
  FullPackage();
  // The file exists but is not a bitmap, so this tests the load error rather than a missing
  // picture.
  WriteFile(pkg / "setup.bmp", "not a bitmap at all");
  Start();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].text, "Bitmap ist ungültig.");
  EXPECT_EQ(wizard->Form3->ComboBox1.items(),
            (std::vector<std::string>{"Standard", "variant1.4ds", "variant2.4ds"}));
  // After the failed load, no picture is kept.
  EXPECT_EQ(F1().Image2.picture(), nullptr);
}

TEST_F(WizardTest, StripGreyLevelsFollowTheSinglePrecisionStep) {
  FullPackage();
  Start();
  widgets::RecordingCanvas canvas;
  F1().Paint(canvas);
  // The strip is painted as 161 vertical lines, one for each x from 0 to 160.
  ASSERT_EQ(canvas.lines.size(), 161u);
  const struct {
    int x;
    unsigned grey;
  } expected[] = {{0, 255},  {1, 255},   {2, 254},   {40, 239}, {79, 224},
                  {80, 223}, {120, 208}, {159, 192}, {160, 192}};
  for (const auto& e : expected) {
    const auto& line = canvas.lines[static_cast<std::size_t>(e.x)];
    EXPECT_EQ(line.x0, e.x);
    // The same grey byte is placed in all three colour channels; for example, 192 gives 0xC0C0C0.
    EXPECT_EQ(line.color, e.grey | e.grey << 8 | e.grey << 16) << "x=" << e.x;
    EXPECT_EQ(line.y0, 0);
    // Each line spans the strip's full height, starting at the top.
    EXPECT_GT(line.y1, 342);
  }
}
