#pragma once
// The current-user context and the application-parameter globals, one for the whole run.

#include <QString>
#include <memory>

class EntryBook;

struct Session {
  // current user (login and start-up)
  QString xUserAlias;
  QString xUserGroup;
  QString xKantor;
  QString xIp;
  QString xKomputer;
  QString xMac;
  QString xVersi;
  QString xSession;
  QString xTanggalKerja;  // working date "dd-mm-yyyy"
  // connection
  QString xDatabase;
  QString xNetwork;
  // application parameters (set_app)
  QString xVersiServer;
  QString xNamaKantor;
  QString xAlamatKantor;
  QString xTanggalMigrasi;
  QString xVaPenampungan;
  QString xVaBiayaAdmin;
  QString xVaPrefix;
  QString xRekSumber;
  QString xRekSekolah;
  QString xRekMakan;
  QString xRekCashout;
  QString xRekPanitiaPSB;
  QString xRekPanitiaPSBNama;

  // The signed-in clerk's book of entries whose outcome is not known yet (core/db/EntryBook.h):
  // opened at sign-in (EntryBook::signIn), reached by every posting through the session.
  EntryBook& entryBook();

private:
  std::shared_ptr<EntryBook> entryBook_;
};

Session& session();  // the one instance of the run

// The running version: major.minor.revision, no leading zeros ("1.1.1").
QString runningVersion();
