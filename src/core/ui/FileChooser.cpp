#include "core/ui/FileChooser.h"

#include <QFileDialog>
#include <QPointer>

namespace FileChooser {

namespace {
Script g_script;
}

void setScript(Script script) { g_script = std::move(script); }

std::unique_ptr<QFileDialog> openDialog(QWidget* parent, const QString& filter) {
  auto dlg = std::make_unique<QFileDialog>(parent, QString(), QString(), filter);
  dlg->setAcceptMode(QFileDialog::AcceptOpen);
  dlg->setFileMode(QFileDialog::ExistingFile);
  // No delete, rename or new folder: choosing a file changes nothing on the disk.
  dlg->setOption(QFileDialog::ReadOnly, true);
  return dlg;
}

QString openFile(QWidget* parent, const QString& filter) {
  if (g_script) return g_script(parent, Kind::Open, filter);
  std::unique_ptr<QFileDialog> dlg = openDialog(parent, filter);
  QPointer<QFileDialog> guard = dlg.get();
  const bool chosen = dlg->exec() == QDialog::Accepted;
  if (!guard) {  // went with its parent while it was open
    (void)dlg.release();
    return {};
  }
  return chosen ? dlg->selectedFiles().value(0) : QString();
}

QString saveFile(QWidget* parent, const QString& filter) {
  if (g_script) return g_script(parent, Kind::Save, filter);
  return QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
}

}  // namespace FileChooser
