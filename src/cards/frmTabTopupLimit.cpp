/*
 * Saves and deletes spending-limit top-ups, where each save is for the account number taken once
 * from the AccountArg at construction. The top-up is picked from TopupLimitService::items in a
 * combo that cannot be typed into. Simpan saves it with today's date and the user's alias, Hapus
 * deletes the selected row by its code, and both reload the list through DataTopup. The list also
 * reloads on SpendingLimits change events, and Esc is swallowed so that Keluar closes the form.
 */
#include "cards/frmTabTopupLimit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "cards/CardCommon.h"
#include "cards/TopupLimitService.h"
#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/ListFill.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

frmTabTopupLimit::frmTabTopupLimit(QWidget* parent, const AccountArg& account)
    : QDialog(parent), NoRekening(account.rekening) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabTopupLimit"));
  fixedDialog(this);
  cboTopup = new QComboBox(this);
  cboTopup->setObjectName(QStringLiteral("cboTopup"));
  // Not editable, so currentText is one of the items, or empty while none is selected.
  cboTopup->setEditable(false);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdHapus = button(this, "cmdHapus", QStringLiteral("Hapus"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* row = new QHBoxLayout;
  row->addWidget(label(this, "lblTopup", QStringLiteral("Topup")));
  row->addWidget(cboTopup, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(titleLabel(this, QStringLiteral("FORM TOPUP LIMIT JAJAN")));
  v->addWidget(subtitleLabel(this, QStringLiteral("Form ini untuk topup limit transaksi jajan santri")));
  v->addLayout(row);
  v->addWidget(ListView1, 1);
  v->addLayout(buttonRow({cmdSimpan, cmdHapus, cmdKeluar}));
  setMinimumSize(720, 420);

  connect(cmdSimpan, &QPushButton::clicked, this, &frmTabTopupLimit::Simpan);
  connect(cmdHapus, &QPushButton::clicked, this, &frmTabTopupLimit::Hapus);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  // Limits saved or deleted in another window.
  connect(&DataEvents::instance(), &DataEvents::changed, this, [this](const QString& kind, const QString&) {
    if (kind == Cards::Kind::SpendingLimits) DataTopup();
  });

  // Load
  cboTopup->addItems(TopupLimitService::items());
  // currentText stays empty until the clerk picks an item, and that empty text is what Simpan
  // sends.
  cboTopup->setCurrentIndex(-1);
  TabelTopup();
  DataTopup();
}

// Esc is accepted and dropped, so QDialog's default close on Esc never runs.
void frmTabTopupLimit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void frmTabTopupLimit::TabelTopup() {
  // Column 0 and the first Status column are zero-width. The hidden Status column holds the status
  // code and the visible one its text, as DataTopup fills them, and column 1 holds the code that
  // Hapus deletes by.
  ListView1->setColumns({{QStringLiteral("0"), 0, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 1200, Qt::AlignHCenter},
                         {QStringLiteral("Tanggal"), 1200, Qt::AlignHCenter},
                         {QStringLiteral("Rekening"), 1500, Qt::AlignHCenter},
                         {QStringLiteral("Nominal"), 1500, Qt::AlignRight},
                         {QStringLiteral("Reg.Date"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Reg.Alias"), 1400, Qt::AlignLeft},
                         {QStringLiteral("Status"), 0, Qt::AlignHCenter},
                         {QStringLiteral("Status"), 700, Qt::AlignHCenter}});
}

void frmTabTopupLimit::DataTopup() {
  // Unlike the other lists here, this busy cursor is given Qt::WaitCursor explicitly.
  BusyCursor busy(Qt::WaitCursor);
  const Result<std::vector<TopupRow>> read = TopupLimitService::list(KoneksiUtama());
  const std::vector<TopupRow> rows = read.valueOr({});
  std::vector<QStringList> cells;
  cells.reserve(rows.size());
  for (const TopupRow& r : rows)
    cells.push_back(
        {QString(), r.kode, r.tanggal, r.rekening, Fmt::angka(r.nilai), r.regDate, r.regAlias, r.status, r.statusText});
  ListFill::show(ListView1, Rows::of(std::move(cells)));
  busy.end();
  if (!read) Messages::dbError(read.error(), this);
}

void frmTabTopupLimit::Simpan() {
  // save writes into IdKey through the pointer. NoRekening is set in the constructor and never
  // changes, so every save here goes to the same account.
  const ServiceOutcome r = TopupLimitService::save(KoneksiUtama(), NoRekening, cboTopup->currentText(),
                                                   session().xUserAlias, Clock::today(), &IdKey);
  if (!showOutcome(r, this)) return;
  PesanSimpan(this);
  DataTopup();
}

void frmTabTopupLimit::Hapus() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  const int row = ListView1->currentRow();
  // With no current row the code is empty, and the check below stops the delete.
  KodeTopup = row < 0 ? QString() : ListView1->cell(row, 1);
  if (KodeTopup.isEmpty()) {
    Messages::warning(QStringLiteral("Pilih data!"), this);
    return;
  }
  const ServiceOutcome r = TopupLimitService::remove(KoneksiUtama(), KodeTopup);
  // NotFound means the row is already gone, so the list is reloaded to drop it before returning.
  if (!showOutcome(r, this)) {
    if (r.kind == ServiceOutcome::NotFound) DataTopup();
    return;
  }
  // The success notice is shown through Messages::warning.
  Messages::warning(QStringLiteral("Data telah dihapus!"), this);
  DataTopup();
}
