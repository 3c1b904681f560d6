/*
 * The customer editor dialog. The constructor builds the boxes, pairs each code box with its list,
 * and lays out two columns with the photo. Form_Load fills the lists and, depending on `view`,
 * loads a stored customer for correction ("edit"), shows one read-only together with its savings
 * accounts, or leaves a blank form for adding. Simpan reads the boxes into a CustomerInput, lets
 * CustomerService check and clean it, writes the cleaned values back into the boxes and saves them
 * with the window's entry_; on success it shows the drawn number, announces DataKind::Customers
 * and closes. lahirUnknown_ carries an unknown birth date from loading to saving, because the date
 * edit always holds some date.
 */
#include "customers/frmNasabahMaster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PhotoBox.h"
#include "core/ui/PickerPair.h"
#include "customers/CustomerPhoto.h"

namespace {
using Kit::box;
using Kit::combo;

// In these modes the editor only shows a customer: Form_Load hides the save, photo, file and
// completion buttons and also lists the customer's savings accounts.
bool isReadOnlyView(const QString& view) {
  return view == QLatin1String("TabunganMaster") || view == QLatin1String("KreMaster");
}

}  // namespace

frmNasabahMaster::frmNasabahMaster(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmNasabahMaster"));
  // a new customer whose save is not known yet is said before the editor goes
  EntryCloseGuard::watch(this, {&entry_});
  fixedDialog(this);

  lblJudul = titleLabel(this, QStringLiteral("FORM MASTER NASABAH"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup master nasabah"));

  txtKode = lockedBox(this, "txtKode");
  txtKdKantor = box(this, "txtKdKantor");
  cboKantor = combo(this, "cboKantor");
  txtAlt1 = box(this, "txtAlt1");
  txtAlt2 = box(this, "txtAlt2");
  txtNamaLengkap = box(this, "txtNamaLengkap");
  txtAlias = box(this, "txtAlias");
  txtKotaLahir = box(this, "txtKotaLahir");
  dtLahir = new QDateEdit(this);
  dtLahir->setObjectName(QStringLiteral("dtLahir"));
  dtLahir->setCalendarPopup(true);
  dtLahir->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  txtKTP = box(this, "txtKTP");
  txtKdSex = box(this, "txtKdSex");
  cboSex = combo(this, "cboSex");
  txtKdMarital = box(this, "txtKdMarital");
  cboMarital = combo(this, "cboMarital");
  txtIbuKandung = box(this, "txtIbuKandung");
  txtPasangan = box(this, "txtPasangan");
  txtAlamatLengkap = box(this, "txtAlamatLengkap");
  txtJalan = box(this, "txtJalan");
  txtDesa = box(this, "txtDesa");
  txtKecamatan = box(this, "txtKecamatan");
  txtKdKota = box(this, "txtKdKota");
  cboKota = combo(this, "cboKota");
  txtKodepos = box(this, "txtKodepos");
  txtTelpon = box(this, "txtTelpon");
  txtEmail = box(this, "txtEmail");
  txtKdPendidikan = box(this, "txtKdPendidikan");
  cboPendidikan = combo(this, "cboPendidikan");
  txtKetPendidikan = box(this, "txtKetPendidikan");
  txtKdPekerjaan = box(this, "txtKdPekerjaan");
  cboPekerjaan = combo(this, "cboPekerjaan");
  txtKetPekerjaan = box(this, "txtKetPekerjaan");
  txtKdJenis = box(this, "txtKdJenis");
  cboJenis = combo(this, "cboJenis");
  cboKelas = combo(this, "cboKelas");
  chkAnggota = new QCheckBox(QStringLiteral("Anggota"), this);
  chkAnggota->setObjectName(QStringLiteral("chkAnggota"));
  chkPns = new QCheckBox(QStringLiteral("PNS"), this);
  chkPns->setObjectName(QStringLiteral("chkPns"));
  txtKdStatus = box(this, "txtKdStatus");
  cboStatus = combo(this, "cboStatus");
  txtRegDate = lockedBox(this, "txtRegDate");
  txtRegAlias = lockedBox(this, "txtRegAlias");
  txtUpdDate = lockedBox(this, "txtUpdDate");
  txtUpdAlias = lockedBox(this, "txtUpdAlias");
  txtProfil = box(this, "txtProfil");
  picFoto = new PhotoBox(this, CustomerPhoto::kEditorBox);
  picFoto->setObjectName(QStringLiteral("picFoto"));
  cmdFoto = button(this, "cmdFoto", QStringLiteral("Foto"));
  cmdFile = button(this, "cmdFile", QStringLiteral("File Pendukung"));
  cmdPelengkap = button(this, "cmdPelengkap", QStringLiteral("Pelengkap"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));

  // Code boxes beside their pickers.
  for (auto [code, list] : {std::pair{txtKdKantor, cboKantor},
                            {txtKdKota, cboKota},
                            {txtKdSex, cboSex},
                            {txtKdMarital, cboMarital},
                            {txtKdJenis, cboJenis},
                            {txtKdPendidikan, cboPendidikan},
                            {txtKdPekerjaan, cboPekerjaan},
                            {txtKdStatus, cboStatus}}) {
    code->setFixedWidth(60);
    list->setMinimumWidth(190);
    PickerPair::bind(list, code);
  }

  // The code box keeps its width and the second widget takes all the stretch.
  auto pair = [this](QLineEdit* code, QWidget* second) {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(code);
    h->addWidget(second, 1);
    return h;
  };
  auto* left = new QGridLayout;
  int r = 0;
  // row and rowL share the counter r, and each call fills one grid row with a label and a widget
  // or layout. r is set back to 0 before the right column is filled.
  auto row = [&](QGridLayout* g, const char* name, const QString& caption, QWidget* w) {
    g->addWidget(label(this, name, caption), r, 0);
    g->addWidget(w, r++, 1);
  };
  auto rowL = [&](QGridLayout* g, const char* name, const QString& caption, QLayout* l) {
    g->addWidget(label(this, name, caption), r, 0);
    g->addLayout(l, r++, 1);
  };
  row(left, "lblKode", QStringLiteral("ID-Sistem CIF"), txtKode);
  rowL(left, "lblKantor", QStringLiteral("Kode Kantor"), pair(txtKdKantor, cboKantor));
  row(left, "lblAlt1", QStringLiteral("Alt-1"), txtAlt1);
  row(left, "lblAlt2", QStringLiteral("Alt-2"), txtAlt2);
  row(left, "lblNamaLengkap", QStringLiteral("Nama Lengkap"), txtNamaLengkap);
  row(left, "lblAlias", QStringLiteral("Alias"), txtAlias);
  row(left, "lblKotaLahir", QStringLiteral("Kota Lahir"), txtKotaLahir);
  row(left, "lblLahir", QStringLiteral("Tanggal Lahir"), dtLahir);
  row(left, "lblKTP", QStringLiteral("No. KTP/NIK"), txtKTP);
  rowL(left, "lblSex", QStringLiteral("Sex"), pair(txtKdSex, cboSex));
  rowL(left, "lblMarital", QStringLiteral("Status Marital"), pair(txtKdMarital, cboMarital));
  row(left, "lblIbuKandung", QStringLiteral("Nama Ibu Kandung"), txtIbuKandung);
  row(left, "lblPasangan", QStringLiteral("Nama Pasangan"), txtPasangan);
  row(left, "lblAlamatLengkap", QStringLiteral("Alamat Lengkap"), txtAlamatLengkap);
  row(left, "lblJalan", QStringLiteral("Jalan - RT/RW"), txtJalan);
  row(left, "lblDesa", QStringLiteral("Desa"), txtDesa);
  row(left, "lblKecamatan", QStringLiteral("Kecamatan"), txtKecamatan);
  rowL(left, "lblKota", QStringLiteral("Kota/Kab."), pair(txtKdKota, cboKota));
  row(left, "lblKodepos", QStringLiteral("Kodepos"), txtKodepos);
  auto* right = new QGridLayout;
  r = 0;
  row(right, "lblTelpon", QStringLiteral("No. Telpon/HP"), txtTelpon);
  row(right, "lblEmail", QStringLiteral("Email"), txtEmail);
  rowL(right, "lblPendidikan", QStringLiteral("Pendidikan Terakhir"), pair(txtKdPendidikan, cboPendidikan));
  row(right, "lblKetPendidikan", QStringLiteral("Ket."), txtKetPendidikan);
  rowL(right, "lblPekerjaan", QStringLiteral("Pekerjaan"), pair(txtKdPekerjaan, cboPekerjaan));
  row(right, "lblKetPekerjaan", QStringLiteral("Ket."), txtKetPekerjaan);
  rowL(right, "lblJenis", QStringLiteral("Jenis Nasabah"), pair(txtKdJenis, cboJenis));
  row(right, "lblKelas", QStringLiteral("Kelas"), cboKelas);
  auto* flags = new QHBoxLayout;
  flags->addWidget(chkAnggota);
  flags->addWidget(chkPns);
  flags->addStretch();
  rowL(right, "lblFlag", QString(), flags);
  rowL(right, "lblStatus", QStringLiteral("Status Nasabah"), pair(txtKdStatus, cboStatus));
  row(right, "lblRegDate", QStringLiteral("Reg. Date"), txtRegDate);
  row(right, "lblRegAlias", QStringLiteral("Reg. Alias"), txtRegAlias);
  row(right, "lblUpdDate", QStringLiteral("Update Date"), txtUpdDate);
  row(right, "lblUpdAlias", QStringLiteral("Update Alias"), txtUpdAlias);
  row(right, "lblProfil", QStringLiteral("Profil Tabaungan"), txtProfil);
  auto* photo = new QVBoxLayout;
  photo->addWidget(picFoto, 0, Qt::AlignHCenter);
  photo->addWidget(cmdFoto);
  photo->addStretch();
  // Once the right column is filled, r equals its number of rows, so the photo block spans every
  // row of the right grid, in a third column.
  right->addLayout(photo, 0, 2, r, 1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addSpacing(12);
  columns->addLayout(right, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdFile);
  buttons->addWidget(cmdPelengkap);
  buttons->addStretch();
  buttons->addWidget(cmdSimpan);
  buttons->addWidget(cmdKeluar);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(columns);
  v->addLayout(buttons);
  // Code boxes were given a fixed width of 60, which also caps their maximum width, so only the
  // other line edits are widened to 250.
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e->maximumWidth() > 100) e->setMinimumWidth(250);
  cboKelas->setMinimumWidth(250);
  // The size is fixed only after every width is set, so that the size hint includes them.
  setFixedSize(sizeHint());

  // Any new date, whether typed, picked or set by setDate while loading, makes the birth date
  // known again.
  connect(dtLahir, &QDateEdit::dateChanged, this, [this] { lahirUnknown_ = false; });
  connect(cmdSimpan, &QPushButton::clicked, this, &frmNasabahMaster::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdFoto, &QPushButton::clicked, this, &frmNasabahMaster::Foto);
  connect(cmdFile, &QPushButton::clicked, this, &frmNasabahMaster::FilePendukung);
  connect(cmdPelengkap, &QPushButton::clicked, this, &frmNasabahMaster::Pelengkap);
}

// view, nasabahId and openerRow are read here, so the opener has to set them before this method is
// called.
void frmNasabahMaster::Form_Load() {
  // Today's date is what the date edit shows until a stored birth date replaces it.
  dtLahir->setDate(Clock::today());
  limitBoxes();
  IsiComboKantor(cboKantor);
  IsiComboKelas(cboKelas);
  IsiComboSex(cboSex);
  IsiComboMarital(cboMarital);
  IsiComboJenisNasabah(cboJenis);
  IsiComboPendidikan(cboPendidikan);
  IsiComboPekerjaan(cboPekerjaan);
  IsiComboKota(cboKota);
  IsiComboStatus(cboStatus);
  BlokKantor();
  if (view == QLatin1String("edit")) {
    // An explicit nasabahId wins; otherwise the number is the second cell of openerRow, which in
    // the NasabahMaster browser view is the cell under Nasabah-ID.
    txtKode->setText(nasabahId.isEmpty() ? openerRow.value(1) : nasabahId);
    LoadData();
  } else if (isReadOnlyView(view)) {
    txtKode->setText(nasabahId);
    cmdSimpan->hide();
    cmdFoto->hide();
    cmdFile->hide();
    cmdPelengkap->hide();
    LoadData();
    ProfilTabungan();
  }
}

// The box limits come from the column sizes of data_nasabah_master.
void frmNasabahMaster::limitBoxes() {
  // Each box takes at most what its column holds, in characters.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_nasabah_master"),
                          {{txtKode, "nasabah_id"},
                           {txtKdKantor, "nasabah_kantor"},
                           {txtAlt1, "nasabah_alt1"},
                           {txtAlt2, "nasabah_alt2"},
                           {txtNamaLengkap, "nasabah_nama_lengkap"},
                           {txtAlias, "nasabah_alias"},
                           {txtKotaLahir, "nasabah_lahir_kota"},
                           {txtKTP, "nasabah_nik"},
                           {txtKdSex, "nasabah_sex"},
                           {txtKdMarital, "nasabah_marital"},
                           {txtIbuKandung, "nasabah_ibu"},
                           {txtPasangan, "nasabah_pasangan_nama"},
                           {txtAlamatLengkap, "nasabah_alamat_lengkap"},
                           {txtJalan, "nasabah_alamat"},
                           {txtDesa, "nasabah_kelurahan"},
                           {txtKecamatan, "nasabah_kecamatan"},
                           {txtKdKota, "nasabah_kota"},
                           {txtKodepos, "nasabah_kodepos"},
                           {txtTelpon, "nasabah_telpon"},
                           {txtEmail, "nasabah_email"},
                           {txtKdPendidikan, "nasabah_pendidikan"},
                           {txtKetPendidikan, "nasabah_pendidikan_ket"},
                           {txtKdPekerjaan, "nasabah_kerja_jenis"},
                           {txtKetPekerjaan, "nasabah_kerja_keterangan"},
                           {txtKdJenis, "nasabah_jenis"},
                           {txtRegAlias, "nasabah_reg_alias"},
                           {txtUpdAlias, "nasabah_upd_alias"}});
  // The postal code box takes five characters, fewer than its column.
  BoxLength::limit(txtKodepos, 5);
}

void frmNasabahMaster::BlokKantor() { DialogLook::BlokKantor(txtKdKantor, cboKantor); }

// An empty optional (no customer with that number) leaves the boxes as they are. The photo is
// asked for by the number in every case.
void frmNasabahMaster::LoadData() {
  CustomerService svc(KoneksiUtama(), session());
  const Result<std::optional<CustomerRecord>> r = svc.load(txtKode->text());
  // A failed read is told: boxes left empty by it must not pass for the customer's data.
  if (!r)
    Messages::dbError(r.error(), this);
  else if (*r)
    showRecord(**r);
  picFoto->showCustomerPhoto(KoneksiUtama(), txtKode->text());
}

// txtKode is not touched here: it already holds the number that was loaded.
void frmNasabahMaster::showRecord(const CustomerRecord& r) {
  // A NULL column leaves its control as it is.
  using Kit::showValue;
  const CustomerInput& c = r.input;
  showValue(txtKdKantor, c.kantor);
  showValue(txtAlt1, c.alt1);
  showValue(txtAlt2, c.alt2);
  showValue(txtNamaLengkap, c.namaLengkap);
  showValue(txtAlias, c.alias);
  showValue(txtKotaLahir, c.kotaLahir);
  showValue(txtKTP, c.nik);
  showValue(txtKdSex, c.sex);
  showValue(txtKdMarital, c.marital);
  showValue(txtIbuKandung, c.ibu);
  showValue(txtPasangan, c.pasangan);
  showValue(txtAlamatLengkap, c.alamatLengkap);
  showValue(txtJalan, c.jalan);
  showValue(txtDesa, c.desa);
  showValue(txtKecamatan, c.kecamatan);
  showValue(txtKdKota, c.kota);
  // A stored postal code longer than a clerk may type (written by an import) is shown and
  // saved whole: the box's limit is for typing only.
  showValue(txtKodepos, c.kodepos);
  showValue(txtTelpon, c.telpon);
  showValue(txtEmail, c.email);
  showValue(txtKdPendidikan, c.pendidikan);
  showValue(txtKetPendidikan, c.ketPendidikan);
  showValue(txtKdPekerjaan, c.pekerjaan);
  showValue(txtKetPekerjaan, c.ketPekerjaan);
  showValue(txtKdJenis, c.jenis);
  showValue(txtKdStatus, c.status);
  showValue(txtRegDate, r.regDate);
  showValue(txtRegAlias, r.regAlias);
  showValue(txtUpdDate, r.updDate);
  showValue(txtUpdAlias, r.updAlias);
  // Codes read from the record stay chosen even when their list no longer has them.
  for (QComboBox* list : {cboKantor, cboSex, cboMarital, cboKota, cboPendidikan, cboPekerjaan, cboJenis, cboStatus})
    if (PickerPair* pair = PickerPair::of(list)) pair->markStored();
  // With no valid stored date, the date edit keeps today's date but lahirUnknown_ makes input()
  // send an invalid QDate, so a save keeps the birth date unknown.
  if (c.lahir.isValid())
    dtLahir->setDate(c.lahir);
  else
    lahirUnknown_ = true;
  // An empty optional (a NULL column) leaves the checkbox as it was.
  if (r.anggota) chkAnggota->setChecked(*r.anggota);
  if (r.pns) chkPns->setChecked(*r.pns);
  // A null class leaves the list untouched. Example: a stored "C" that is not among the items is
  // appended as the last item and selected; an empty stored text that no item matches leaves the
  // selection unchanged.
  if (!c.kelas.isNull()) {
    const QString& k = c.kelas;
    int i = cboKelas->findText(k, Qt::MatchExactly);
    // A stored class no longer among the classes stays the customer's class: it is offered
    // as an item of its own, so a later save keeps it.
    if (i < 0 && !k.isEmpty()) {
      cboKelas->addItem(k);
      i = cboKelas->count() - 1;
    }
    if (i >= 0) cboKelas->setCurrentIndex(i);
  }
}

// On a failed read the error comes from the connection's lastError, and txtProfil keeps its old
// text.
void frmNasabahMaster::ProfilTabungan() {
  CustomerService svc(KoneksiUtama(), session());
  bool failed = false;
  const QString accounts = svc.accountNumbers(txtKode->text(), &failed);
  if (failed)
    Messages::dbError(KoneksiUtama().lastError(), this);
  else
    txtProfil->setText(accounts);
}

// Codes come from the pickers, while free text is taken exactly as typed. Trimming and apostrophe
// removal are left to CustomerService::cleaned.
CustomerInput frmNasabahMaster::input() const {
  // A code that matches no item of its list counts as not chosen.
  auto chosen = [](const QComboBox* list) {
    const PickerPair* pair = PickerPair::of(list);
    return pair ? pair->chosenCode() : QString();
  };
  CustomerInput in;
  in.id = txtKode->text();
  in.kantor = chosen(cboKantor);
  in.alt1 = txtAlt1->text();
  in.alt2 = txtAlt2->text();
  in.namaLengkap = txtNamaLengkap->text();
  in.alias = txtAlias->text();
  in.kotaLahir = txtKotaLahir->text();
  // lahirUnknown_ is set only when a stored date was invalid and no date has been set since.
  in.lahir = lahirUnknown_ ? QDate() : dtLahir->date();
  in.nik = txtKTP->text();
  in.sex = chosen(cboSex);
  in.marital = chosen(cboMarital);
  in.ibu = txtIbuKandung->text();
  in.pasangan = txtPasangan->text();
  in.alamatLengkap = txtAlamatLengkap->text();
  in.jalan = txtJalan->text();
  in.desa = txtDesa->text();
  in.kecamatan = txtKecamatan->text();
  in.kota = chosen(cboKota);
  in.kodepos = txtKodepos->text();
  in.telpon = txtTelpon->text();
  in.email = txtEmail->text();
  in.pendidikan = chosen(cboPendidikan);
  in.ketPendidikan = txtKetPendidikan->text();
  in.pekerjaan = chosen(cboPekerjaan);
  in.ketPekerjaan = txtKetPekerjaan->text();
  in.jenis = chosen(cboJenis);
  // The class is the list's visible text, which may be an item that showRecord added for a stored
  // class.
  in.kelas = cboKelas->currentText();
  in.anggota = chkAnggota->isChecked();
  in.pns = chkPns->isChecked();
  in.status = chosen(cboStatus);
  return in;
}

// Only the line edits that CustomerInput covers are written back. The date, class and checkboxes
// keep what the clerk chose, and a box whose text already matches is not set again.
void frmNasabahMaster::showInput(const CustomerInput& in) {
  auto put = [](QLineEdit* e, const QString& s) {
    if (e->text() != s) e->setText(s);
  };
  put(txtKode, in.id);
  put(txtKdKantor, in.kantor);
  put(txtAlt1, in.alt1);
  put(txtAlt2, in.alt2);
  put(txtNamaLengkap, in.namaLengkap);
  put(txtAlias, in.alias);
  put(txtKotaLahir, in.kotaLahir);
  put(txtKTP, in.nik);
  put(txtKdSex, in.sex);
  put(txtKdMarital, in.marital);
  put(txtIbuKandung, in.ibu);
  put(txtPasangan, in.pasangan);
  put(txtAlamatLengkap, in.alamatLengkap);
  put(txtJalan, in.jalan);
  put(txtDesa, in.desa);
  put(txtKecamatan, in.kecamatan);
  put(txtKdKota, in.kota);
  put(txtKodepos, in.kodepos);
  put(txtTelpon, in.telpon);
  put(txtEmail, in.email);
  put(txtKdPendidikan, in.pendidikan);
  put(txtKetPendidikan, in.ketPendidikan);
  put(txtKdPekerjaan, in.pekerjaan);
  put(txtKetPekerjaan, in.ketPekerjaan);
  put(txtKdJenis, in.jenis);
  put(txtKdStatus, in.status);
}

// This trims every line edit whose object name starts with "txt", the locked audit boxes and
// txtProfil included, and it trims blanks only.
void frmNasabahMaster::TrimText() {
  for (QLineEdit* e : findChildren<QLineEdit*>()) {
    if (!e->objectName().startsWith(QLatin1String("txt"))) continue;
    const QString t = CustomerService::trimBlanks(e->text());
    if (t != e->text()) e->setText(t);
  }
}

// Order matters: check and clean, show the cleaned values, save, and only after a success fill in
// the number, tell the clerk, announce and close. A refusal or an unknown outcome returns earlier
// and leaves the form open.
void frmNasabahMaster::Simpan() {
  // The boxes are read once: checked and cleaned in one step.
  const Checked<CustomerInput> checked = CustomerService::checkAndClean(input());
  // A refused check stops here, before anything is shown or written.
  if (!showOutcome(checked.outcome, this)) return;
  // The boxes show what is written: trimmed, and the name and address without apostrophes.
  TrimText();
  CustomerInput shown = *checked.value;
  // The number and Alt-1 are taken from the boxes as just trimmed.
  shown.id = txtKode->text();
  shown.alt1 = txtAlt1->text();
  showInput(shown);

  CustomerService svc(KoneksiUtama(), session());
  CustomerInput saved;
  // view decides the operation: "tambah" draws a number and inserts, and any other mode updates
  // the row of shown.id.
  const ServiceOutcome o = svc.save(view, shown, &saved, &entry_);
  // not known: the program's words, the form stays (the same figures again keep the entry's key,
  // a correction is a customer of its own)
  if (!showOutcome(o, this)) return;
  // Only an insert has a new number and Alt-1 to show. CustomerService::alt1Of gives the number
  // without its dots, so 01.1.7 becomes 0117.
  if (view == QLatin1String("tambah")) {
    txtKode->setText(saved.id);
    txtAlt1->setText(saved.alt1);
  }
  // earlier means that the same figures had already saved a customer, and that customer is the one
  // reported here.
  if (o.earlier)
    Messages::information(standsEarlierText(o.message), this);
  else
    PesanSimpan(this);
  // The number is announced after it is in txtKode, so add mode announces the number that was just
  // drawn.
  DataEvents::announce(DataKind::Customers, txtKode->text());
  accept();
}

// The photo is stored under the customer number, so a customer in add mode has to be saved first.
void frmNasabahMaster::Foto() {
  if (txtKode->text().isEmpty()) {
    Messages::warning(QStringLiteral("Simpan data terlebih dahulu!"), this);
    txtKode->setFocus();
    return;
  }
  CustomerPhoto::chooseAndStore(this, picFoto, txtKode->text(), KoneksiUtama());
}

// The supporting-file screen is opened by form name, with the customer number passed as its
// argument.
void frmNasabahMaster::FilePendukung() {
  if (txtKode->text().isEmpty()) {
    Messages::warning(QStringLiteral("Simpan data terlebih dahulu!"), this);
    txtKode->setFocus();
    return;
  }
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmNasabahPendukung"), this,
                                        ScreenArgs::with(CustomerArg{txtKode->text()}));
}

// Without a number the focus goes to the save button, which is the step that draws a number.
void frmNasabahMaster::Pelengkap() {
  if (txtKode->text().isEmpty()) {
    Messages::warning(QStringLiteral("Simpan dulu data ini!"), this);
    cmdSimpan->setFocus();
  }
}
