/*
 * Drives the main window's two dialogs through simulated clicks and typing, and checks what each
 * one hands back. Form2 is opened by Button16. It writes its folder into F1().Edit1 with a
 * backslash appended, and only when Button1 is pressed. Form3 is opened by Label6 and changes
 * St().ModelSource only when a variant row is confirmed. The last test checks that both dialogs
 * keep their English texts after RadioButton3 switches the main window's language.
 */
#include "WizardFixture.h"

TEST_F(WizardTest, FolderDialogStartsAtCAndWritesTheFolderWithABackslash) {
  FullPackage();
  fs::create_directories(root / "c/Games/Mafia");
  fs::create_directories(root / "c/Other");
  Start();
  F1().Button2.UserClick();
  F1().Button5.UserClick();
  F1().Edit1.UserType("typed by hand");
  F1().Button16.UserClick();
  TForm2& f2 = *wizard->Form2;
  ASSERT_TRUE(f2.shown());
  EXPECT_EQ(f2.Edit1.text(), "C:\\");
  EXPECT_FALSE(f2.Edit1.enabled());

  // Finds a directory row by its label and opens it. An unknown label fails the test instead of
  // opening a wrong row.
  const auto open = [&](const std::string& label) {
    const auto& rows = f2.DirectoryListBox1.rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].label == label) return f2.DirectoryListBox1.UserOpen(static_cast<int>(i));
    FAIL() << "no row " << label;
  };
  open("Games");
  open("Mafia");
  EXPECT_EQ(f2.Edit1.text(), "C:\\Games\\Mafia");
  f2.Button1.UserClick();
  EXPECT_FALSE(f2.shown());
  EXPECT_EQ(F1().Edit1.text(), "C:\\Games\\Mafia\\");

  // Each opening starts at C:\ again; OK there gives two backslashes.
  F1().Button16.UserClick();
  // The last visit ended in C:\Games\Mafia, yet the listing is back at the root.
  EXPECT_EQ(f2.DirectoryListBox1.directory(), "C:\\");
  f2.Button1.UserClick();
  EXPECT_EQ(F1().Edit1.text(), "C:\\\\");

  // The close box writes nothing.
  F1().Edit1.UserType("kept");
  F1().Button16.UserClick();
  open("Other");
  f2.Close();
  EXPECT_EQ(F1().Edit1.text(), "kept");
}

TEST_F(WizardTest, VariantDialogSetsTheModelOnlyForAVariantRow) {
  FullPackage();
  Start();
  TForm3& f3 = *wizard->Form3;
  const std::string main = St().ModelSource;
  F1().Button2.UserClick();

  F1().Label6.UserClick();
  f3.ComboBox1.UserType("variant1.4ds");  // typed text is never used
  f3.Button1.UserClick();
  EXPECT_EQ(St().ModelSource, main);

  F1().Label6.UserClick();
  // Row 2 maps to cars\variant2.4ds under the package folder, as the check below shows.
  f3.ComboBox1.UserSelect(2);
  f3.Button1.UserClick();
  EXPECT_FALSE(f3.shown());
  EXPECT_EQ(St().ModelSource, St().PackageDir + "cars\\variant2.4ds");

  F1().Label6.UserClick();
  EXPECT_EQ(f3.ComboBox1.itemIndex(), 2);
  f3.ComboBox1.UserSelect(0);  // "Standard" keeps the variant confirmed before
  f3.Button1.UserClick();
  EXPECT_EQ(St().ModelSource, St().PackageDir + "cars\\variant2.4ds");
  EXPECT_TRUE(St().ExtraModelSource.find("road_x.4ds") != std::string::npos);
}

TEST_F(WizardTest, DialogTextsStayEnglishInEveryLanguage) {
  FullPackage();
  Start();
  F1().RadioButton3.UserClick();
  EXPECT_EQ(wizard->Form2->caption(), "Search Folder");
  EXPECT_EQ(wizard->Form3->caption(), "Choose Car");
  EXPECT_EQ(wizard->Form3->Label1.text(), "Choose the car");
  EXPECT_EQ(wizard->Form2->Button1.text(), "OK");
}
