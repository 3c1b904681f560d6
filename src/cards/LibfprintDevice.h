#pragma once
// The fingerprint reader through libfprint-2: the first reader the library finds, opened when
// it appears and forgotten when it is unplugged. The library's asynchronous calls run on the
// GLib main context, which the window thread's event loop drives.

#include <QTimer>
#include <vector>

#include "cards/FingerprintDevice.h"

struct _FpContext;
struct _FpDevice;
struct _GCancellable;
struct _GPtrArray;

class LibfprintDevice : public FingerprintDevice {
  Q_OBJECT
public:
  explicit LibfprintDevice(QObject* parent = nullptr);
  ~LibfprintDevice() override;

  bool available() const override { return device_ != nullptr; }
  int enrollStages() const override;
  bool isTemplate(const QByteArray& bytes) const override;
  void startEnroll() override;
  void setGallery(const QList<QByteArray>& templates, quint64 generation) override;
  void startIdentify() override;
  void stop() override;

  // Drives the GLib main context until `done` holds or `ms` passed (tests, benchmarks).
  static bool pumpUntil(const std::function<bool()>& done, int ms);

  // libfprint's callbacks (C linkage helpers).
  void onDeviceAdded(_FpDevice* dev);
  void onDeviceRemoved(_FpDevice* dev);
  void onOpened(_FpDevice* dev, bool ok);
  void onFingerStatus();
  void onEnrollProgress(int completed, bool good);
  void onEnrollFinished(const QByteArray& templ, bool cancelled, const QString& error);
  void onIdentifyFinished(void* match, bool captured, bool retry, bool cancelled, const QString& error);

private:
  void openDevice(_FpDevice* dev);
  void clearGallery();

  _FpContext* context_ = nullptr;
  _FpDevice* device_ = nullptr;  // opened
  _FpDevice* opening_ = nullptr;
  _GCancellable* cancel_ = nullptr;
  _GPtrArray* gallery_ = nullptr;  // FpPrint*
  std::vector<int> galleryIndex_;  // gallery position -> template index
  quint64 galleryGeneration_ = 0;
  bool fingerPresent_ = false;
  QTimer pump_;
};
