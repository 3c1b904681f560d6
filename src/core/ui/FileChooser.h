#pragma once
// The one way screens ask the clerk for a file. A file to read is chosen in a read-only dialog:
// it shows folders and files but cannot delete, rename or create anything on the disk (the
// program may run with more rights than the clerk should have there). Tests put a script in
// place of the dialogs that answers with a path.

#include <QString>
#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace FileChooser {

enum class Kind { Open, Save };

// An existing file to read, of the filter's kinds ("Pictures (*.jpg *.png)"); "" when cancelled.
QString openFile(QWidget* parent, const QString& filter);
// A file to write; "" when cancelled.
QString saveFile(QWidget* parent, const QString& filter);

// The dialog openFile shows, before it is shown.
std::unique_ptr<QFileDialog> openDialog(QWidget* parent, const QString& filter);

// Test hook: every choice is answered by the script instead of a dialog; nullptr restores them.
using Script = std::function<QString(QWidget* parent, Kind kind, const QString& filter)>;
void setScript(Script script);

}  // namespace FileChooser
