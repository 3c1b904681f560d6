#include "programmes/BeasiswaService.h"

#include <algorithm>

#include "core/DataEvents.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"

namespace Beasiswa {

std::vector<TransLeg> chain(const Row& r, const Accounts& a, const QDate& tanggal, const QString& alias) {
  std::vector<TransLeg> legs;
  const QString who = r.rekening + QStringLiteral(" an. ") + r.nama;
  const QString kuitansi = QStringLiteral("BEASISWA-") + r.id;
  auto leg = [&](const QString& kode, const QString& rekening, const Money& amount, const QString& uraian) {
    TransLeg l;
    l.serverKey = true;
    l.tanggal = tanggal;
    l.kode = kode;
    l.kantor = QStringLiteral("01");
    l.rekening = rekening;  // the holder from the server
    l.kuitansi = kuitansi;
    l.uraian = uraian;
    l.alias = QStringLiteral("BSW|") + alias;
    if (kode == TransPosting::kKodeTransfer)
      l.keluar = amount;
    else
      l.masuk = amount;
    return l;
  };
  // a debit on `from` naming `to`, then its credit on `to` naming `from`
  auto pair = [&](const QString& from, const QString& to, const Money& amount, const QString& uraian) {
    TransLeg d = leg(TransPosting::kKodeTransfer, from, amount, uraian);
    d.obJenis = 1;
    d.obRekening = to;
    TransLeg c = leg(TransPosting::kKodeTransferMasuk, to, amount, uraian);
    c.obJenis = 1;
    c.obRekening = from;
    legs.push_back(d);
    legs.push_back(c);
  };
  if (r.sumber > Money())
    legs.push_back(leg(QStringLiteral("01"), a.sumber, r.sumber, QStringLiteral("Beasiswa untuk ") + who));
  if (r.sekolah > Money()) {
    const QString u = QStringLiteral("Beasiswa Uang Sekolah ") + who;
    pair(a.sumber, r.rekening, r.sekolah, u);
    pair(r.rekening, a.sekolah, r.sekolah, u);
    pair(a.sekolah, a.cashout, r.sekolah, QStringLiteral("Cashout Beasiswa Uang Sekolah ") + who);
  }
  if (r.makan > Money()) {
    const QString u = QStringLiteral("Beasiswa Uang Makan ") + who;
    pair(a.sumber, r.rekening, r.makan, u);
    pair(r.rekening, a.makan, r.makan, u);
    pair(a.makan, a.cashout, r.makan, QStringLiteral("Cashout Beasiswa Uang Makan ") + who);
  }
  return legs;
}

QStringList entryFigures(const QString& periode, const QStringList& ids, const Accounts& a, const QString& alias) {
  QStringList rows;
  for (const QString& id : ids) rows << id.trimmed();
  // the rows in their order of number: the same rows ticked are the same run
  std::sort(rows.begin(), rows.end(), [](const QString& x, const QString& y) {
    return x.size() != y.size() ? x.size() < y.size() : x < y;
  });
  rows.removeDuplicates();
  QStringList f{periode.trimmed(), rows.join(QLatin1Char(','))};
  f << a.all() << alias;
  return f;
}

QString entryLabel(const QString& periode, const QStringList& ids) {
  return QStringLiteral("Validasi beasiswa periode %1 (%2 data)").arg(periode.trimmed()).arg(ids.size());
}

RunResult post(DbConnection& conn, const QStringList& ids, const Accounts& a, const QString& alias,
               const std::function<void(int, int)>& progress, PostingEntry* entry) {
  RunResult r;
  r.refused = checkAccounts(conn, a);
  if (!r.refused.ok()) return r;
  const QString skip = QStringLiteral("skip");  // the outcome of a row posted before this run reached it
  int done = 0;
  bool stop = false;  // a row met a server that could not be reached or did not answer
  DbAction action;  // once the server is not reached, the run opens no connection again
  for (const QString& id : ids) {
    if (r.notKnown > 0 || stop) {
      // a row not known, or a server not reached: the rest is not sent (a run again posts it)
      ++r.notProcessed;
      if (progress) progress(++done, int(ids.size()));
      continue;
    }
    const auto found = find(conn, id);
    QString failure;
    if (!found) {
      failure = found.error();
      stop = stopsRun(ServiceOutcome::serverError(failure));
    } else if (!*found || (*found)->status == 9) {
      failure = ServiceOutcome::notFound().message;
    } else if ((*found)->status != 0) {
      ++r.skipped;
    } else {
      const Row& row = **found;
      bool skipped = false;
      // the row's part of the entry, standing under the row's receipt key
      TxOptions part;
      part.entry = entry;
      if (entry) part.entryKey = entry->partKey(id.toInt());
      part.entryResult = [&row] { return QStringLiteral("BEASISWA-") + row.id; };
      const PostingResult p = TransPosting::postUnit(
          conn, chain(row, a, QDate(), alias), [&](std::vector<TransLeg>& work) -> ServiceOutcome {
            // The row again under its lock: a clerk posting the same period at the same time has
            // either posted it already (then it is skipped) or waits for this one.
            skipped = false;
            QDate hariIni;
            const auto locked = find(conn, id, true, &hariIni);
            if (!locked) return ServiceOutcome::serverError(locked.error());
            if (!*locked || (*locked)->status != 0) {
              skipped = true;
              return ServiceOutcome::refuse(skip);
            }
            // Already paid for the period through another row of the account (posted, or
            // marked deleted while its chain still counts): asked under the pair's locks, so an
            // add, an edit or another clerk's run of the pair cannot slip in between.
            const auto paid = paidInPair(conn, (*locked)->periode, (*locked)->rekening);
            if (!paid) return ServiceOutcome::serverError(paid.error());
            if (*paid) {
              skipped = true;
              return ServiceOutcome::refuse(skip);
            }
            work = chain(**locked, a, hariIni, alias);  // the amounts as they stand, dated the server's day
            QStringList accounts = a.all();
            accounts << (*locked)->rekening;
            ServiceOutcome o = TransPosting::lockAccounts(conn, accounts);
            if (!o.ok()) return o;
            if (!conn.Execute(QStringLiteral("UPDATE data_trans_beasiswa SET beasiswa_status = 1 "
                                             "WHERE beasiswa_id = ? AND beasiswa_status = 0"),
                              {id}))
              return ServiceOutcome::serverError(conn.lastError());
            return {};
          },
          {}, entry ? &part : nullptr);
      if (p.ok())
        ++r.posted;
      else if (p.outcome.kind == ServiceOutcome::NotKnown) {
        ++r.notKnown;
        r.notKnownText = p.outcome.message;
        if (entry) entry->partNotKnown(id.toInt());  // the clerk's book looks this row up
      } else if (skipped)
        ++r.skipped;
      else {
        failure = p.outcome.message;
        stop = stopsRun(p.outcome);
      }
      if (!failure.isEmpty()) failure = row.rekening + QStringLiteral(": ") + failure;
    }
    if (!failure.isEmpty()) {
      ++r.failed;
      r.failures << failure;
    }
    if (progress) progress(++done, int(ids.size()));
  }
  // a row not known keeps the run's key (and the clerk's book keeps the run, its rows not known
  // with it): the run again, here or in a new window, meets its rows' keys
  if (entry) {
    if (r.notKnown > 0)
      entry->notKnown();
    else
      entry->renew();
  }
  if (r.posted > 0) {
    DataEvents::announce(DataKind::Transactions);
    DataEvents::announce(DataKind::Accounts);
  }
  return r;
}

}  // namespace Beasiswa
