/*
 * Every announcement goes out through one shared instance, where listeners connect.
 */
#include "core/DataEvents.h"

DataEvents& DataEvents::instance() {
  static DataEvents e;
  return e;
}

void DataEvents::announce(const QString& kind, const QString& key) { emit instance().changed(kind, key); }
