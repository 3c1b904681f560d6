#pragma once
// The record an editor takes from a listed row, read afresh (never the list's copy of it).

#include <functional>
#include <optional>

#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "core/ui/Messages.h"

class QWidget;

// The record `read` holds, or nullptr after the clerk was told why: the server's text for a
// failed read; "Data tidak ditemukan!" for a record gone since the list was read, and then the
// list is read again (`reload`). The pointer lives as long as `read`.
template <class T>
const T* freshRecord(const Result<std::optional<T>>& read, QWidget* parent, const std::function<void()>& reload) {
  if (!read) {
    Messages::dbError(read.error(), parent);
    return nullptr;
  }
  if (!*read) {
    Messages::warning(ServiceOutcome::notFound().message, parent);
    if (reload) reload();
    return nullptr;
  }
  return &**read;
}
