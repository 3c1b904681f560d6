/*
 * Dialog with two student lists: the left shows a class of the starting period and the right a
 * class of the new period, each filled through fill when its class combo is chosen.
 * Double-clicking a left row runs the move checks, moves that student into the chosen new class
 * and reloads the right list. Double-clicking a right row asks, removes the student from the new
 * period and reloads the right list. Both lists share one column layout, and Pindah and Hapus read
 * the student back from its cells by position.
 */
#include "programmes/frmKelasMigrasi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/KodeKode.h"
#include "core/db/Koneksi.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "programmes/KelasMigrasiService.h"

using namespace Kit;

frmKelasMigrasi::frmKelasMigrasi(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmKelasMigrasi"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("MIGRASI KELAS"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk melakukan migrasi kelas per tahun"));
  cboPeriodeAwal = combo(this, "cboPeriodeAwal");
  cboKelasAwal = combo(this, "cboKelasAwal");
  cboPeriodeAkhir = combo(this, "cboPeriodeAkhir");
  cboKelasAkhir = combo(this, "cboKelasAkhir");
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView2 = new ListView(this);
  ListView2->setObjectName(QStringLiteral("ListView2"));
  txtJumlah = greyBox(this, "txtJumlah");
  txtJumlah2 = greyBox(this, "txtJumlah2");
  txtJumlah->setText(QStringLiteral("0"));
  txtJumlah2->setText(QStringLiteral("0"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  auto* g = new QGridLayout;
  g->addWidget(lbl("lblPeriodeAwal", QStringLiteral("Periode Awal")), 0, 0);
  g->addWidget(cboPeriodeAwal, 0, 1);
  g->addWidget(lbl("lblKelasAwal", QStringLiteral("Kelas Awal")), 1, 0);
  g->addWidget(cboKelasAwal, 1, 1);
  g->addWidget(ListView1, 2, 0, 1, 2);
  g->addWidget(lbl("lblNote1", QStringLiteral("Klik 2x untuk memindahkan ke kelas baru!")), 3, 0, 1, 2);
  g->addWidget(lbl("lblJumlah", QStringLiteral("Jumlah")), 4, 0);
  g->addWidget(txtJumlah, 4, 1);
  g->addWidget(lbl("lblPeriodeAkhir", QStringLiteral("Periode Baru")), 0, 2);
  g->addWidget(cboPeriodeAkhir, 0, 3);
  g->addWidget(lbl("lblKelasAkhir", QStringLiteral("Kelas Baru")), 1, 2);
  g->addWidget(cboKelasAkhir, 1, 3);
  g->addWidget(ListView2, 2, 2, 1, 2);
  g->addWidget(lbl("lblNote2", QStringLiteral("Klik 2x untuk menghapus list")), 3, 2, 1, 2);
  g->addWidget(lbl("lblJumlah2", QStringLiteral("Jumlah")), 4, 2);
  g->addWidget(txtJumlah2, 4, 3);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(DialogLook::buttonRow({cmdKeluar}));

  // a list reloads when its class is chosen; choosing a period reloads nothing
  connect(cboKelasAwal, &QComboBox::activated, this, [this] { DataAwal(); });
  connect(cboKelasAkhir, &QComboBox::activated, this, [this] { DataAkhir(); });
  connect(ListView1, &ListView::rowDoubleClicked, this, [this] { Pindah(); });
  connect(ListView2, &ListView::rowDoubleClicked, this, [this] { Hapus(); });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  // Load
  // a failed code list says why, once
  if (!IsiComboPeriode(cboPeriodeAwal) || !IsiComboPeriode(cboPeriodeAkhir))
    Messages::dbError(KoneksiUtama().lastError(), this);
  if (!IsiComboKelas(cboKelasAwal) || !IsiComboKelas(cboKelasAkhir))
    Messages::dbError(KoneksiUtama().lastError(), this);
  // Cell order matches fill (number at 1, CIF at 2, stambuk at 3, name at 4), which Pindah and
  // Hapus read back; the CIF column has width 0.
  const QList<ListColumn> cols{{QString(), 0},
                               {QStringLiteral("No."), 500, Qt::AlignRight},
                               {QStringLiteral("CIF"), 0},
                               {QStringLiteral("STB"), 1200},
                               {QStringLiteral("Nama"), 3000}};
  ListView1->setColumns(cols);  // TabelAwal
  ListView2->setColumns(cols);  // TabelAkhir
}

void frmKelasMigrasi::fill(ListView* list, QLineEdit* count, const QString& kelas, const QString& periode) {
  const auto read = KelasMigrasi::students(KoneksiUtama(), kelas, periode);
  // A failed read fills from an empty vector; the shared_ptr keeps the rows alive for the row
  // maker after this call returns, so cells are built from the same read whenever they are asked
  // for.
  auto rows = std::make_shared<std::vector<KelasMigrasi::Student>>(read.valueOr({}));
  // a row's cells are made when it is first shown or read
  list->setLazyRows(int(rows->size()), [rows](int i) {
    const KelasMigrasi::Student& s = (*rows)[size_t(i)];
    // Row numbers start at 1, so the third student shows "3".
    return QStringList{QString(), QString::number(i + 1), s.cif, s.stambuk, s.nama};
  });
  count->setText(QString::number(list->rowCount()));
  if (!read) Messages::dbError(read.error(), this);  // the list stands empty and says why
}

void frmKelasMigrasi::DataAwal() {
  fill(ListView1, txtJumlah, cboKelasAwal->currentText(), cboPeriodeAwal->currentText());
}

void frmKelasMigrasi::DataAkhir() {
  fill(ListView2, txtJumlah2, cboKelasAkhir->currentText(), cboPeriodeAkhir->currentText());
}

void frmKelasMigrasi::Pindah() {
  const QString awal = cboPeriodeAwal->currentText();
  const QString akhir = cboPeriodeAkhir->currentText();
  const QString kelas = cboKelasAkhir->currentText();
  // The checks come before the row is read, so a missing period or class is reported even with no
  // student selected.
  if (!showOutcome(KelasMigrasi::checkMove(awal, akhir, kelas), this)) return;
  const int row = ListView1->currentRow();
  if (row < 0) return;  // no student to move
  // The student is rebuilt from the left list's cells, not read again from the database.
  const KelasMigrasi::Student s{ListView1->cell(row, 2), ListView1->cell(row, 3), ListView1->cell(row, 4)};
  if (!showOutcome(KelasMigrasi::move(KoneksiUtama(), s, awal, akhir, kelas), this)) return;
  // Only the right list reloads: move leaves the old period's row, so the student stays in the
  // left list.
  DataAkhir();
}

void frmKelasMigrasi::Hapus() {
  const int row = ListView2->currentRow();
  if (row < 0) return;  // no student to remove
  // Answering no leaves both the data and the list untouched.
  if (!Messages::question(QStringLiteral("Apakah yakin akan menghapus data ini?"), MsgButtons::YesNo, this)) return;
  // the period now shown in the combo
  showOutcome(KelasMigrasi::remove(KoneksiUtama(), ListView2->cell(row, 2), cboPeriodeAkhir->currentText()), this);
  // The list reloads whatever remove answered, so a student already gone disappears from it as
  // well.
  DataAkhir();
}
