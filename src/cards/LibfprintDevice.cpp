/*
 * Implements FingerprintDevice on libfprint. A context reports readers as they come and go, and
 * the first reader found is opened asynchronously. C callbacks forward each result to the on…
 * handlers, which turn it into the interface's signals. One GCancellable, cancel_, marks the
 * running enrolment or identification; stop() or a new start cancels it. Skipped templates are why
 * the gallery keeps its deserialised prints alongside galleryIndex_, which maps each kept print
 * back to its position in the list handed to setGallery. Fingerprint::device() creates one shared
 * instance lazily unless an override is set.
 */
#include "cards/LibfprintDevice.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>

#pragma push_macro("signals")
#undef signals
#include <libfprint-2/fprint.h>
#pragma pop_macro("signals")

Q_LOGGING_CATEGORY(lcFinger, "olvenix.finger")

namespace {

// A null error gives an empty message, which onEnrollFinished treats as nothing to report.
QString messageOf(GError* e) { return e ? QString::fromUtf8(e->message) : QString(); }

// These C callbacks receive `this` as their user data and forward to the member handlers. The
// destructor disconnects them by that same pointer.
void deviceAddedCb(FpContext*, FpDevice* dev, gpointer self) {
  static_cast<LibfprintDevice*>(self)->onDeviceAdded(dev);
}
void deviceRemovedCb(FpContext*, FpDevice* dev, gpointer self) {
  static_cast<LibfprintDevice*>(self)->onDeviceRemoved(dev);
}
void fingerStatusCb(GObject*, GParamSpec*, gpointer self) { static_cast<LibfprintDevice*>(self)->onFingerStatus(); }

void openedCb(GObject* src, GAsyncResult* res, gpointer self) {
  GError* err = nullptr;
  const bool ok = fp_device_open_finish(FP_DEVICE(src), res, &err);
  if (!ok) qCWarning(lcFinger) << "reader could not be opened:" << messageOf(err);
  g_clear_error(&err);
  static_cast<LibfprintDevice*>(self)->onOpened(FP_DEVICE(src), ok);
}

// The per-stage print is not used. A stage counts as good when libfprint passes no error.
void enrollProgressCb(FpDevice*, gint completed, FpPrint*, gpointer self, GError* error) {
  static_cast<LibfprintDevice*>(self)->onEnrollProgress(completed, error == nullptr);
}

void enrollDoneCb(GObject* src, GAsyncResult* res, gpointer self) {
  GError* err = nullptr;
  FpPrint* print = fp_device_enroll_finish(FP_DEVICE(src), res, &err);
  QByteArray bytes;
  if (print) {
    guchar* data = nullptr;
    gsize len = 0;
    // A print that cannot be serialised leaves the bytes empty; the serialising error then becomes
    // the message passed on.
    if (fp_print_serialize(print, &data, &len, &err)) {
      bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(len));
      g_free(data);
    }
    g_object_unref(print);
  }
  // Cancellation is reported as such, so onEnrollFinished stays silent after stop().
  const bool cancelled = err && g_error_matches(err, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  const QString msg = messageOf(err);
  g_clear_error(&err);
  static_cast<LibfprintDevice*>(self)->onEnrollFinished(bytes, cancelled, msg);
}

void identifyDoneCb(GObject* src, GAsyncResult* res, gpointer self) {
  GError* err = nullptr;
  FpPrint* match = nullptr;
  FpPrint* print = nullptr;
  bool ok = fp_device_identify_finish(FP_DEVICE(src), res, &match, &print, &err);
  // A reader that keeps its own prints tells a finger it does not know this way: no match.
  if (!ok && g_error_matches(err, FP_DEVICE_ERROR, FP_DEVICE_ERROR_DATA_NOT_FOUND)) {
    g_clear_error(&err);
    ok = true;
  }
  const bool cancelled = err && g_error_matches(err, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  // An error in the retry domain means the sample was poor, not that the operation failed.
  const bool retry = err && err->domain == FP_DEVICE_RETRY;
  // No finger arrived in time (a reader that gives up waiting): nothing was captured.
  const bool idle = err && g_error_matches(err, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
  // A timed-out wait is passed on as cancelled and without a message, so onIdentifyFinished starts
  // again instead of reporting it.
  const QString msg = (ok || idle) ? QString() : messageOf(err);
  g_clear_error(&err);
  static_cast<LibfprintDevice*>(self)->onIdentifyFinished(match, ok, retry, cancelled || idle, msg);
  // match and print are released only after the handler has looked match up by pointer in the
  // gallery.
  if (match) g_object_unref(match);
  if (print) g_object_unref(print);
}

// This is true when Qt runs on the GLib dispatcher; Qt's own loop then dispatches libfprint's
// callbacks.
bool glibDrivesQt() {
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  return d && d->inherits("QEventDispatcherGlib");
}

}  // namespace

LibfprintDevice::LibfprintDevice(QObject* parent) : FingerprintDevice(parent) {
  context_ = fp_context_new();
  g_signal_connect(context_, "device-added", G_CALLBACK(deviceAddedCb), this);
  g_signal_connect(context_, "device-removed", G_CALLBACK(deviceRemovedCb), this);
  // Where Qt's event loop is not GLib's, the library's context is driven from a timer.
  if (!glibDrivesQt()) {
    connect(&pump_, &QTimer::timeout, this, [] {
      // Every ready GLib source is drained without blocking, once every 10 ms.
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
    });
    pump_.start(10);
  }
  GPtrArray* devices = fp_context_get_devices(context_);  // enumerates the readers
  // Only the first reader is opened. Readers added later are ignored while one is open or opening
  // (see openDevice).
  if (devices && devices->len > 0) openDevice(FP_DEVICE(g_ptr_array_index(devices, 0)));
}

LibfprintDevice::~LibfprintDevice() {
  if (cancel_) {
    // The running operation is cancelled before the gallery and the reader are released.
    g_cancellable_cancel(cancel_);
    g_clear_object(&cancel_);
  }
  clearGallery();
  if (context_) {
    // The handlers are disconnected before the context is released, so no callback reaches this
    // object afterwards.
    g_signal_handlers_disconnect_by_data(context_, this);
    if (device_) {
      g_signal_handlers_disconnect_by_data(device_, this);
      fp_device_close_sync(device_, nullptr, nullptr);
    }
    g_clear_object(&context_);
  }
}

// Runs Qt's events (at most 5 ms a round) and then drains GLib without blocking, until `done`
// returns true. It returns false once `ms` milliseconds have passed.
bool LibfprintDevice::pumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  return true;
}

void LibfprintDevice::openDevice(FpDevice* dev) {
  // Only one reader at a time: while one is open or an open is in flight, further readers are
  // ignored.
  if (device_ || opening_) return;
  opening_ = dev;
  fp_device_open(dev, nullptr, openedCb, this);
}

void LibfprintDevice::onDeviceAdded(FpDevice* dev) { openDevice(dev); }

void LibfprintDevice::onOpened(FpDevice* dev, bool ok) {
  // opening_ is cleared first, so after a failed open the next device-added reader can be tried.
  opening_ = nullptr;
  if (!ok) return;
  device_ = dev;
  g_signal_connect(dev, "notify::finger-status", G_CALLBACK(fingerStatusCb), this);
  emit readerConnected();
}

void LibfprintDevice::onDeviceRemoved(FpDevice* dev) {
  // A reader pulled out in the middle of an open clears opening_, so another reader can be opened.
  if (dev == opening_) opening_ = nullptr;
  if (dev != device_) return;
  // The cancellable is cancelled but kept, so the identify callback sees it as cancelled and does
  // not restart.
  if (cancel_) g_cancellable_cancel(cancel_);
  g_signal_handlers_disconnect_by_data(device_, this);
  device_ = nullptr;
  fingerPresent_ = false;
  clearGallery();  // prints belong to a reader
  emit readerDisconnected();
}

void LibfprintDevice::onFingerStatus() {
  if (!device_) return;
  const bool present = (fp_device_get_finger_status(device_) & FP_FINGER_STATUS_PRESENT) != 0;
  // Only changes are signalled; repeated notifications with the same presence emit nothing.
  if (present == fingerPresent_) return;
  fingerPresent_ = present;
  if (present)
    emit fingerTouch();
  else
    emit fingerGone();
}

int LibfprintDevice::enrollStages() const { return device_ ? fp_device_get_nr_enroll_stages(device_) : 0; }

bool LibfprintDevice::isTemplate(const QByteArray& bytes) const {
  // Empty bytes are rejected without calling the library.
  if (bytes.isEmpty()) return false;
  GError* err = nullptr;
  FpPrint* p =
      fp_print_deserialize(reinterpret_cast<const guchar*>(bytes.constData()), static_cast<gsize>(bytes.size()), &err);
  g_clear_error(&err);
  if (!p) return false;
  g_object_unref(p);
  return true;
}

void LibfprintDevice::stop() {
  if (cancel_) {
    g_cancellable_cancel(cancel_);
    g_clear_object(&cancel_);
  }
}

void LibfprintDevice::startEnroll() {
  // Any running operation is cancelled first, so at most one cancel_ exists.
  stop();
  if (!device_) {
    emit failed(Fingerprint::noReaderText());
    return;
  }
  cancel_ = g_cancellable_new();
  FpPrint* templ = fp_print_new(device_);
  fp_device_enroll(device_, templ, cancel_, enrollProgressCb, this, nullptr, enrollDoneCb, this);
}

void LibfprintDevice::onEnrollProgress(int completed, bool good) {
  // A rejected stage emits quality 1 and no progress. stillNeeded never drops below 0. Example:
  // with 5 stages and 3 completed, 2 are still needed.
  emit sampleQuality(good ? 0 : 1);
  emit sampleCaptured(good ? 0 : 1);
  if (good) emit enrollProgress(qMax(0, enrollStages() - completed));
}

void LibfprintDevice::onEnrollFinished(const QByteArray& templ, bool cancelled, const QString& error) {
  // A cancelled enrolment ends silently. A template wins over any message, and with neither,
  // nothing is emitted.
  if (cancelled) return;
  if (!templ.isEmpty()) {
    emit enrollDone(templ);
    return;
  }
  if (!error.isEmpty()) emit failed(error);
}

void LibfprintDevice::clearGallery() {
  if (gallery_) {
    g_ptr_array_unref(gallery_);
    gallery_ = nullptr;
  }
  galleryIndex_.clear();
  galleryGeneration_ = 0;
}

void LibfprintDevice::setGallery(const QList<QByteArray>& templates, quint64 generation) {
  // The rebuild is skipped when prints are already loaded and the same non-zero generation is
  // handed again; generation 0 always rebuilds.
  if (gallery_ && generation != 0 && generation == galleryGeneration_) return;
  clearGallery();
  gallery_ = g_ptr_array_new_with_free_func(g_object_unref);
  for (int i = 0; i < templates.size(); ++i) {
    const QByteArray& b = templates[i];
    GError* err = nullptr;
    FpPrint* p = b.isEmpty() ? nullptr
                             : fp_print_deserialize(reinterpret_cast<const guchar*>(b.constData()),
                                                    static_cast<gsize>(b.size()), &err);
    g_clear_error(&err);
    // Templates of another reader (or of the earlier reader program) cannot be compared.
    if (!p || (device_ && !fp_device_is_open(device_)) || (device_ && !fp_print_compatible(p, device_))) {
      if (p) g_object_unref(p);
      continue;
    }
    g_ptr_array_add(gallery_, p);
    // This records where the kept print came from. Example: templates [A, empty, C] keep A and C,
    // so galleryIndex_ becomes [0, 2] and a match on the second kept print reports index 2.
    galleryIndex_.push_back(i);
  }
  // The generation is stored even when every template was skipped, so the same generation is not
  // parsed again.
  galleryGeneration_ = generation;
}

void LibfprintDevice::startIdentify() {
  stop();
  if (!device_) {
    emit failed(Fingerprint::noReaderText());
    return;
  }
  // With no gallery handed over, an empty one is used, so identification still runs but can only
  // end without a match.
  if (!gallery_) gallery_ = g_ptr_array_new_with_free_func(g_object_unref);
  cancel_ = g_cancellable_new();
  fp_device_identify(device_, gallery_, cancel_, nullptr, nullptr, nullptr, identifyDoneCb, this);
}

void LibfprintDevice::onIdentifyFinished(void* match, bool captured, bool retry, bool cancelled, const QString& error) {
  if (cancelled) {
    // A reader that gave up waiting for a finger: wait again, unless the caller stopped.
    if (cancel_ && !g_cancellable_is_cancelled(cancel_) && device_) startIdentify();
    return;
  }
  if (retry) {
    emit sampleQuality(1);
    emit sampleCaptured(1);
    return;
  }
  // Not captured, and neither cancelled nor a retry, is a real failure; its message goes out
  // through failed().
  if (!captured) {
    emit failed(error);
    return;
  }
  emit sampleQuality(0);
  emit sampleCaptured(0);
  int index = -1;
  if (match && gallery_) {
    guint pos = 0;
    // libfprint returns the matching gallery print itself, so its pointer is found in gallery_ and
    // mapped back to the caller's index.
    if (g_ptr_array_find(gallery_, match, &pos)) index = galleryIndex_[pos];
  }
  emit identifyResult(index);
}

namespace Fingerprint {
namespace {
// A QPointer is used, so an override that gets deleted makes device() fall back to the libfprint
// reader.
QPointer<FingerprintDevice> g_override;
}

FingerprintDevice* device() {
  if (g_override) return g_override;
  // The reader is created once, on first use, and parented to the application object, so it is
  // deleted with the application.
  static LibfprintDevice* reader = new LibfprintDevice(QCoreApplication::instance());
  return reader;
}

void setDevice(FingerprintDevice* d) { g_override = d; }

}  // namespace Fingerprint
