#pragma once
// A fingerprint reader as the fingerprint dialogs see it: reader and finger events, enrolment
// with its stage progress, and identification of one finger against a gallery of stored
// templates. Templates are opaque bytes (the reader library's serialised print).
//
// Events arrive on the window thread. One operation runs at a time; starting another, or
// stop(), ends the running one without a result.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class FingerprintDevice : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // Whether a reader is plugged in (and opened).
  virtual bool available() const = 0;
  // Samples an enrolment needs (0 while no reader is present).
  virtual int enrollStages() const = 0;
  // Whether the bytes are a template this reader's library can read.
  virtual bool isTemplate(const QByteArray& bytes) const = 0;

  // Begins an enrolment; progress and the template come as signals.
  virtual void startEnroll() = 0;
  // Hands over the gallery the next identifications compare against: `generation` names its
  // content, so the same gallery handed again is not read again.
  virtual void setGallery(const QList<QByteArray>& templates, quint64 generation) = 0;
  // Waits for one finger and compares it with the gallery.
  virtual void startIdentify() = 0;
  virtual void stop() = 0;

signals:
  void readerConnected();
  void readerDisconnected();
  void fingerTouch();
  void fingerGone();
  void sampleQuality(int feedback);  // 0 good, anything else poor
  void sampleImage(const QImage& picture);
  void sampleCaptured(int feedback);  // a sample was taken: 0 usable, anything else not
  void enrollProgress(int stillNeeded);
  void enrollDone(const QByteArray& templ);
  void identifyResult(int index);  // the matching gallery entry, -1 for none
  void failed(const QString& message);
};

namespace Fingerprint {

// The reader the dialogs use: the program's one libfprint reader, unless a test put its own in
// place (setDevice).
FingerprintDevice* device();
void setDevice(FingerprintDevice* device);  // nullptr: back to the libfprint reader

// The message when no reader is plugged in.
inline QString noReaderText() { return QStringLiteral("Fingerprint reader not found. Plug in the reader."); }

}  // namespace Fingerprint
