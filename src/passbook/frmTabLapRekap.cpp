/*
 * Builds the recapitulation screen: a date range, a kind chosen by code and combo, and an account
 * with its holder's name. Typing an account restarts a single-shot timer and CekRekening looks the
 * name up when it fires; the search button fills both at once. PreviewData checks the kind and,
 * for kind 05, the account, then load reads the rows through LongWorkRun on a connection of its
 * own into rs_ and lists them in one of two column layouts. Cetak relies on what load leaves in
 * listed_ and kind_ to print only what was just listed.
 */
#include "passbook/frmTabLapRekap.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/TextParse.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/report/Report.h"
#include "core/report/ReportEngine.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/LongWorkRun.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"
#include "core/ui/TypingPause.h"

frmTabLapRekap::frmTabLapRekap(QWidget* parent)
    : ReportForm(QStringLiteral("frmTabLapRekap"), QStringLiteral("LAPORAN REKAP"),
                 QStringLiteral("Form ini untuk melihat laporan rekap tabungan"), true, parent) {
  dtAwal = datePicker("dtAwal");
  dtAkhir = datePicker("dtAkhir");
  txtKdJenis = textBox("txtKdJenis");
  txtKdJenis->setFixedWidth(40);
  cboJenis = comboBox("cboJenis");
  txtNorek = textBox("txtNorek");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_master"), {{txtNorek, "tab_rekening"}});
  cmdCari = DialogLook::button(this, "cmdCari", QStringLiteral("..."));
  cmdCari->setFixedWidth(28);
  txtNama = textBox("txtNama", true);
  txtJumlah = textBox("txtJumlah", true);

  auto* g = new QGridLayout;
  auto* tgl = new QHBoxLayout;
  tgl->addWidget(dtAwal);
  tgl->addWidget(new QLabel(QStringLiteral("s/d"), this));
  tgl->addWidget(dtAkhir);
  tgl->addStretch(1);
  g->addWidget(new QLabel(QStringLiteral("Tanggal"), this), 0, 0);
  g->addLayout(tgl, 0, 1);
  auto* jenis = new QHBoxLayout;
  jenis->addWidget(txtKdJenis);
  jenis->addWidget(cboJenis, 1);
  g->addWidget(new QLabel(QStringLiteral("Jenis"), this), 1, 0);
  g->addLayout(jenis, 1, 1);
  auto* rek = new QHBoxLayout;
  rek->addWidget(txtNorek);
  rek->addWidget(cmdCari);
  rek->addWidget(txtNama, 1);
  g->addWidget(new QLabel(QStringLiteral("No. Rekening"), this), 2, 0);
  g->addLayout(rek, 2, 1);
  auto* fig = new QGridLayout;
  fig->addWidget(new QLabel(QStringLiteral("Jumlah Data"), this), 0, 0);
  fig->addWidget(txtJumlah, 0, 1);
  arrange(g, fig, 12000, 8500);

  // Load
  dtAwal->setDate(Clock::today());
  dtAkhir->setDate(Clock::today());
  IsiComboLaporan(cboJenis);
  PickerPair::bind(cboJenis, txtKdJenis);
  layOutList(false);

  // The holder's name follows the typed account after a short pause; a newer key supersedes it.
  lookup_.setSingleShot(true);
  lookup_.setInterval(kTypingPauseMs);
  connect(&lookup_, &QTimer::timeout, this, &frmTabLapRekap::CekRekening);
  // Every edit clears the name and restarts the timer, so only the last edit of a burst leads to a
  // lookup.
  connect(txtNorek, &QLineEdit::textChanged, this, [this] {
    txtNama->clear();
    lookup_.start();
  });
  connect(cmdPreview, &QPushButton::clicked, this, [this] { PreviewData(); });
  connect(cmdCetak, &QPushButton::clicked, this, &frmTabLapRekap::Cetak);
  connect(cmdCari, &QPushButton::clicked, this, [this] {
    if (auto row =
            ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("TabLaporanRekap"))) {
      // Setting the number fires textChanged, which clears the name and starts the timer; the name
      // is then set from the pick and the stop below cancels that lookup so it cannot overwrite
      // it. The stop also runs after a cancelled search, dropping any lookup left from earlier
      // typing.
      txtNorek->setText(row->value(PickedAccount::Rekening));
      txtNama->setText(row->value(PickedAccount::Nama));
    }
    lookup_.stop();  // the holder's name came with the account
  });
}

void frmTabLapRekap::CekRekening() {
  const Result<QString> nama = SavingsReports::namaRekening(KoneksiUtama(), txtNorek->text());
  // On a database error valueOr leaves the name box empty and the error is then reported.
  txtNama->setText(nama.valueOr({}));
  if (!nama) Messages::dbError(nama.error(), this);
}

void frmTabLapRekap::layOutList(bool harian) {
  ListView1->clear();
  if (harian)
    ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                           {QStringLiteral("No"), 700, Qt::AlignHCenter},
                           {QStringLiteral("Tanggal"), 1200, Qt::AlignHCenter},
                           {QStringLiteral("Rekening"), 1200, Qt::AlignHCenter},
                           {QStringLiteral("Nama"), 2500, Qt::AlignLeft},
                           {QStringLiteral("Masuk"), 1200, Qt::AlignRight},
                           {QStringLiteral("Keluar"), 1200, Qt::AlignRight},
                           {QStringLiteral("Jumlah"), 1200, Qt::AlignRight}});
  else
    ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                           {QStringLiteral("No"), 700, Qt::AlignHCenter},
                           {QStringLiteral("Rekening"), 1200, Qt::AlignHCenter},
                           {QStringLiteral("Nama"), 2500, Qt::AlignLeft},
                           {QStringLiteral("Alamat"), 2500, Qt::AlignLeft},
                           {QStringLiteral("Kelas"), 700, Qt::AlignHCenter},
                           {QStringLiteral("Masuk"), 1200, Qt::AlignRight},
                           {QStringLiteral("Keluar"), 1200, Qt::AlignRight}});
}

bool frmTabLapRekap::PreviewData() {
  const QString kode = txtKdJenis->text();
  // listed_ is reset first, so a refusal here also keeps Cetak from printing an earlier listing.
  listed_ = false;
  if (kode.isEmpty()) {
    Messages::warning(QStringLiteral("Pilih jenis!"), this);
    cboJenis->setFocus();
    return false;
  }
  // Kind 05 is the day-by-day recap of a single account and cannot run without one.
  if (kode == QLatin1String("05") && txtNorek->text().isEmpty()) {
    Messages::warning(QStringLiteral("No. Rekening harus diisi!"), this);
    txtKdJenis->setFocus();
    return false;
  }
  // load's own result is not passed on: true here only means the input was accepted, which is why
  // Cetak also checks listed_.
  load(kode);
  return true;
}

bool frmTabLapRekap::load(const QString& kode) {
  listed_ = false;
  const QDate awal = dtAwal->date(), akhir = dtAkhir->date();
  const QString rekening = txtNorek->text();
  TglAwal = Fmt::tanggalSql(awal);
  TglAkhir = Fmt::tanggalSql(akhir);
  strSQL = {};
  kind_ = kode;
  const bool harian = kode == QLatin1String("05");
  // The recap runs on a connection of its own while the window shows that it runs (Batal, Keluar).
  QPointer<frmTabLapRekap> self(this);
  // The worker gets copies of the code, account and dates instead of reading widgets, and shares
  // ownership of the record source it fills.
  auto read = std::make_shared<DbRecordSource>();
  const ServiceOutcome o = LongWorkRun::run(
      this, KoneksiUtama(), QStringLiteral("Rekap tabungan"), [read, kode, rekening, awal, akhir](DbConnection& c) {
        return SavingsReports::readRekap(c, kode, rekening, awal, akhir, read.get());
      });
  // The window can be closed while the read runs; past this point members are touched only if self
  // still points at it.
  if (!self) return false;
  rs_ = std::move(*read);
  // rs_ and the column layout are replaced before the outcome is looked at, so a refused or failed
  // read still leaves a cleared list laid out for the chosen kind, and strSQL stays empty.
  layOutList(harian);
  // A refusal is shown as information rather than through showOutcome; in both failure paths
  // listed_ stays false.
  if (o.kind == ServiceOutcome::Refused) {
    Messages::information(o.message, this);
    return false;
  }
  if (!showOutcome(o, this)) return false;
  listed_ = true;
  // A successful run that left rs_ closed counts as listed, with no rows and no statement.
  if (!rs_.IsOpen()) return true;
  strSQL = harian ? SavingsReports::rekapHarianRows() : SavingsReports::rekap(kode, awal, akhir);
  ListView1->setLazyRows(rs_.Count(), [this, harian](int i) {
    rs_.moveTo(i);
    using E = FieldFormat;
    auto v = [this](const char* c, E f = E::Text) {
      return ReportEngine::formatValue(rs_.Value(QString::fromLatin1(c)), f);
    };
    // harian, captured with the callback, picks the temp_ fields of the daily layout or the recap
    // fields of the other kinds.
    if (harian)
      return QStringList{
          QString(),      QString::number(i + 1),    v("temp_tanggal", E::Tanggal), v("temp_rekening"),
          v("temp_nama"), v("temp_masuk", E::Angka), v("temp_keluar", E::Angka),    v("temp_jumlah", E::Angka)};
    return QStringList{QString(),  QString::number(i + 1), v("trans_rekening"),  v("Nama"), v("Alamat"),
                       v("Kelas"), v("Masuk", E::Angka),   v("Keluar", E::Angka)};
  });
  return true;
}

void frmTabLapRekap::Cetak() {
  // What prints is what the preview just listed (read once); a preview refused, stopped or failed
  // was told once and prints nothing.
  QPointer<frmTabLapRekap> self(this);
  // The daily kind without an account is refused for the list and still prints its page, empty.
  if (!PreviewData()) {
    // Only kind 05 gets past a refusal: its missing-account case is loaded anyway with an empty
    // account so its page still appears, while any other refusal, a closed window or a failed load
    // ends here.
    if (!self || txtKdJenis->text() != QLatin1String("05") || !load(txtKdJenis->text())) return;
  } else if (!self || !listed_) {
    return;
  }
  // kind_ is the kind load last ran, so the layout matches the rows in rs_; a kind outside 01 to
  // 05 prints nothing.
  if (kind_ == QLatin1String("05")) {
    ReportLayout layout = SavingsReports::rptTabRekapHarian(dtAwal->date(), dtAkhir->date());
    Report::show(layout, &rs_, ReportOutput::Preview, this);
  } else if (kind_ == QLatin1String("01") || kind_ == QLatin1String("02") || kind_ == QLatin1String("03") ||
             kind_ == QLatin1String("04")) {
    // The first argument is cut by AmbilBagian from the combo's text at the ':' separator.
    ReportLayout layout = SavingsReports::rptTabRekap(AmbilBagian(cboJenis->currentText(), QStringLiteral(":"), 2),
                                                      dtAwal->date(), dtAkhir->date());
    Report::show(layout, &rs_, ReportOutput::Preview, this);
  }
}
