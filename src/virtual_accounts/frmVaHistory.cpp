/*
 * Shows the virtual-account payments the bank reported between two chosen dates, in one list with
 * a row count and a money total under it. The constructor lays out the window and the list's
 * columns. "Preview" (DataVA) asks VaHistoryService for the rows and their total. The other
 * buttons act on the current row, or on the first row when none is current: "Mutasi" opens the
 * account statement screen, a double-click opens the raw callback text, and "Re-Post" asks the
 * service for a re-post after a refusal check and the clerk's confirmation, then reloads the list.
 */
#include "virtual_accounts/frmVaHistory.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppSettings.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenArgs.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/WindowKeys.h"
#include "virtual_accounts/VaAmount.h"
#include "virtual_accounts/VaHistoryService.h"

namespace {
// Cell positions read back from the list's rows. They follow TabelVA's column order, where column
// 0 is the empty leading column; for example, Jenis = 13 is the fourteenth column, "Jenis". Adding
// or moving a column in TabelVA, or in the service's cell order, means these numbers must shift
// too.
enum Col {
  Tanggal = 1,
  Rek,
  VA,
  Nama,
  Kelas,
  Ammount,
  TrxID,
  Ntb,
  Status,
  UpdDate,
  TransID,
  Post,
  Jenis,
  ID,
  Lembaga,
  Respon,
  Adm
};
}

frmVaHistory::frmVaHistory(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmVaHistory"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM HISTORY TRANSAKSI VA"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk preview transaksi VA"));
  dtAwal = new QDateEdit(this);
  dtAwal->setObjectName(QStringLiteral("dtAwal"));
  dtAkhir = new QDateEdit(this);
  dtAkhir->setObjectName(QStringLiteral("dtAkhir"));
  // Both dates start at today, so a first Preview covers a single day.
  for (QDateEdit* d : {dtAwal, dtAkhir}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    d->setDate(Clock::today());
  }
  cmdPreview = DialogLook::button(this, "cmdPreview", QStringLiteral("Preview"));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  cmdMutasi = DialogLook::button(this, "cmdMutasi", QStringLiteral("Mutasi"));
  cmdRepost = DialogLook::button(this, "cmdRepost", QStringLiteral("Re-Post"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));
  txtJumlah1 = DialogLook::lockedBox(this, "txtJumlah1");
  txtTotal = Kit::amountBox(this, "txtTotal", Kit::Look::Grey, QStringLiteral("0"));
  txtJumlah1->setText(QStringLiteral("0"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));

  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  auto* top = new QGridLayout;
  top->addWidget(lbl("lblAwal", QStringLiteral("Tanggal Awal")), 0, 0);
  top->addWidget(dtAwal, 0, 1);
  top->addWidget(lbl("lblAkhir", QStringLiteral("Tanggal Akhir")), 0, 2);
  top->addWidget(dtAkhir, 0, 3);
  top->addWidget(cmdPreview, 0, 4);
  auto* foot = new QGridLayout;
  foot->addWidget(lbl("lblJumlah1", QStringLiteral("Jumlah Data")), 0, 0);
  foot->addWidget(txtJumlah1, 0, 1);
  foot->addWidget(lbl("lblTotal", QStringLiteral("Jumlah Rp.")), 0, 2);
  foot->addWidget(txtTotal, 0, 3);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(top);
  v->addWidget(ListView1, 1);
  v->addLayout(foot);
  v->addWidget(pb1);
  v->addLayout(DialogLook::buttonRow({cmdExport, cmdMutasi, cmdRepost, cmdKeluar}));
  pb1->hide();
  // The columns are set before any rows can be shown by DataVA.
  TabelVA();
  // Room for the list's shown columns and a time or a key a little wider than its column, within
  // a screen 1366 pixels wide.
  resize(1180, 640);
  // Tab: the dates and "Preview", the list, then the buttons under it
  WindowKeys::readingTabOrder(this, {cmdExport, cmdMutasi, cmdRepost, cmdKeluar});

  connect(cmdPreview, &QPushButton::clicked, this, &frmVaHistory::DataVA);
  connect(cmdMutasi, &QPushButton::clicked, this, &frmVaHistory::Mutasi);
  connect(cmdRepost, &QPushButton::clicked, this, &frmVaHistory::Repost);
  // The clicked index is ignored; CallbackText reads the list's current row instead.
  connect(ListView1, &ListView::rowDoubleClicked, this, [this](int) { CallbackText(); });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    if (ListView1->rowCount() == 0) {
      Messages::warning(QStringLiteral("Tidak ada data!"), this);
      return;
    }
    // The export can outlast the window; the guard lets pb1 be hidden only while the dialog still
    // exists.
    QPointer<frmVaHistory> self(this);
    pb1->show();
    ExportToXL(ListView1, pb1, QStringLiteral("FORM HISTORY TRANSAKSI VA"));
    if (self) pb1->hide();
  });
}

void frmVaHistory::TabelVA() {
  constexpr Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
  // Columns of width 0 (Upd.Date, Post, Jenis, ID, Lembaga, Respon and the leading one) carry
  // values that Mutasi, Repost and CallbackText read without taking room on screen.
  ListView1->setColumns({{QString(), 0, L},
                         {QStringLiteral("Tanggal"), 1900, C},
                         {QStringLiteral("No. Rek"), 1300, C},
                         {QStringLiteral("No. VA"), 1800, C},
                         {QStringLiteral("Nama"), 2500, L},
                         {QStringLiteral("Kelas"), 700, C},
                         {QStringLiteral("Ammount"), 1300, R},
                         {QStringLiteral("TrxID"), 1300, L},
                         {QStringLiteral("Ntb"), 1300, L},
                         {QStringLiteral("Status"), 700, L},
                         {QStringLiteral("Upd.Date"), 0, L},
                         {QStringLiteral("TransID"), 1800, L},
                         {QStringLiteral("Post"), 0, L},
                         {QStringLiteral("Jenis"), 0, L},
                         {QStringLiteral("ID"), 0, L},
                         {QStringLiteral("Lembaga"), 0, L},
                         {QStringLiteral("Respon"), 0, L},
                         {QStringLiteral("Adm-Bank"), 1000, R}});
}

// On a failed query the list stays empty, the count shows 0 and the total a zero Money. The error
// is shown only after the wait cursor ends, so the message box does not open under it.
void frmVaHistory::DataVA() {
  BusyCursor busy(Qt::WaitCursor);
  VaHistoryService svc(KoneksiUtama());
  // vaCapelPrefix from the settings is passed with the two dates.
  const auto list = svc.cells(dtAwal->date(), dtAkhir->date(), AppSettings::current().vaCapelPrefix);
  ListView1->clear();
  if (list) ListView1->showRows(list->rows);
  busy.end();
  txtJumlah1->setText(QString::number(ListView1->rowCount()));
  // The total comes from the service's result, not from adding up the shown cells.
  txtTotal->setText(VaAmount::text(list ? list->total : Money()));
  if (!list) Messages::dbError(list.error(), this);
}

// A row whose Jenis is "CAPEL" opens the statement of the session's PSB committee account. Any
// other row opens the statement of the row's own account and name.
void frmVaHistory::Mutasi() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  // With no current row, currentRow gives a negative value that qMax turns into 0, the first row.
  const int r = qMax(0, ListView1->currentRow());
  AccountArg a;
  if (ListView1->cell(r, Jenis) == QLatin1String("CAPEL")) {
    a.rekening = session().xRekPanitiaPSB;
    a.nama = session().xRekPanitiaPSBNama;
  } else {
    a.rekening = ListView1->cell(r, Rek);
    a.nama = ListView1->cell(r, Nama);
  }
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmTabMutasi"), this, ScreenArgs::with(a));
}

// Order: the service's mayRepost refusal, then the clerk's confirmation, then the repost itself,
// then a reload of the list.
void frmVaHistory::Repost() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data"), this);
    return;
  }
  const int r = qMax(0, ListView1->currentRow());
  const QString id = ListView1->cell(r, ID);
  VaHistoryService svc(KoneksiUtama());
  // A row that may not be re-posted is refused before the clerk is asked about it.
  if (!showOutcome(svc.mayRepost(id), this)) return;
  if (!Messages::question(QStringLiteral("Apakah yakin akan merepost transaksi VA ini? \r\n"
                                         "Transaksi repost ini hanya berlaku untuk VA tanggal hari ini, \r\n"
                                         "Pastikan transaksi VA ini belum masuk ke rekening tabungan tujuan!"),
                          MsgButtons::YesNo, this, windowTitle()))
    return;
  if (!showOutcome(svc.repost(id), this)) return;
  Messages::information(QStringLiteral("Repost sukses, tunggu beberapa saat kemudian klik PREVIEW"), this);
  // The list is reloaded at once, with the same dates as before.
  DataVA();
}

// Passes the hidden Respon cell of the current row to frmVaHistoryText, which shows it through
// setArg.
void frmVaHistory::CallbackText() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  const int r = qMax(0, ListView1->currentRow());
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmVaHistoryText"), this,
                                        ScreenArgs::with(ListView1->cell(r, Respon)));
}
