/*
 * Keeps the process-wide registry of browser views in a function-static deque, looked up by exact
 * code with a linear scan. It also offers helpers that build a view's columns, its row cells and
 * the defaults of a view that opens an editor.
 */
#include "core/browse/BrowserView.h"

#include <deque>

namespace Browser {
namespace {
// A deque keeps the addresses of registered views stable while more are added.
std::deque<View>& views() {
  static std::deque<View> v;
  return v;
}
}  // namespace

void setRow(View& view, std::vector<Cells::Col> cols) {
  // The columns are copied into the text builder before being moved into the packer, so both get
  // the same list; swapping the two lines would hand texts a moved-from vector.
  view.cells = Cells::texts(cols);
  view.pack = Cells::packer(std::move(cols));
}

void registerView(const View& view) {
  for (View& v : views()) {
    if (v.code == view.code) {
      // A repeated code overwrites the view in place, which keeps its registration order and the
      // address that earlier lookups returned.
      v = view;
      return;
    }
  }
  views().push_back(view);
}

const View* registeredView(const QString& code) {
  for (const View& v : views())
    if (v.code == code) return &v;
  return nullptr;
}

QStringList registeredCodes() {
  QStringList out;
  for (const View& v : views()) out << v.code;
  return out;
}

QList<ListColumn> withPlaceholder(QList<ListColumn> columns) {
  columns.prepend(ListColumn{QStringLiteral("0"), 1, Qt::AlignLeft});
  return columns;
}

View editorView(const char* code, const char* title, const char* addCaption, const char* editCaption,
                const char* editor, bool doubleClickEdits) {
  View v;
  v.code = QLatin1String(code);
  v.title = QLatin1String(title);
  v.search = SearchBox::Hidden;
  v.buttons = Buttons::Set;
  v.addCaption = QLatin1String(addCaption);
  v.editCaption = QLatin1String(editCaption);
  v.editor = QLatin1String(editor);
  v.doubleClickEdits = doubleClickEdits;
  return v;
}

}  // namespace Browser
