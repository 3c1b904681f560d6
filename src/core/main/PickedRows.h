#pragma once
// The rows the pickers hand back to the screen that opened them (ScreenRegistry::pick): cell 0
// empty, then the picker list's columns in these positions. The opener writes the cells it needs
// into its own boxes, in its own order.

namespace PickedAccount {  // frmTabCari
enum Column { Rekening = 1, Kantor, Alternatif, Nama, Alamat, Status, NasabahID, Produk, TglBuka, Kelas, Saldo, VA };
}

namespace PickedCustomer {  // frmNasabahCari
enum Column { Nasabah = 1, Kantor, Alt1, Nama, Alamat, Status, Anggota, Pns, Kelas };
}

namespace PickedAba {  // frmAbaCari
enum Column { Kode = 1, Kantor, Bank, NamaBank, Rekening, AtasNama, Status };
}
