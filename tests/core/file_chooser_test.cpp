// The one file chooser: a file to read is chosen in a dialog that cannot change the disk, and
// tests answer every choice from a script.
#include <gtest/gtest.h>
#include <QFileDialog>
#include <QFileSystemModel>

#include "core/ui/FileChooser.h"

TEST(FileChooser, TheOpenDialogIsReadOnlyAndChoosesAnExistingFile) {
  std::unique_ptr<QFileDialog> dlg = FileChooser::openDialog(nullptr, QStringLiteral("Pictures (*.jpg *.png)"));
  EXPECT_TRUE(dlg->testOption(QFileDialog::ReadOnly));  // no delete, rename or new folder
  EXPECT_EQ(dlg->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(dlg->nameFilters(), QStringList{QStringLiteral("Pictures (*.jpg *.png)")});
  // The model behind the dialog's own list refuses to change the disk as well.
  if (auto* model = dlg->findChild<QFileSystemModel*>()) {
    EXPECT_TRUE(model->isReadOnly());
  }
}

TEST(FileChooser, AScriptAnswersEveryChoiceWithItsKindAndFilter) {
  QStringList asked;
  FileChooser::setScript([&](QWidget*, FileChooser::Kind kind, const QString& filter) {
    asked << (kind == FileChooser::Kind::Open ? QStringLiteral("open ") : QStringLiteral("save ")) + filter;
    return kind == FileChooser::Kind::Open ? QStringLiteral("/tmp/in.jpg") : QString();
  });
  EXPECT_EQ(FileChooser::openFile(nullptr, QStringLiteral("*.jpg")), QStringLiteral("/tmp/in.jpg"));
  EXPECT_EQ(FileChooser::saveFile(nullptr, QStringLiteral("*.fpt")), QString());  // cancelled
  FileChooser::setScript(nullptr);
  EXPECT_EQ(asked, (QStringList{QStringLiteral("open *.jpg"), QStringLiteral("save *.fpt")}));
}
