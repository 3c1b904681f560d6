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

void registerView(const View& view) {
  for (View& v : views()) {
    if (v.code == view.code) {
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

}  // namespace Browser
