#pragma once
// The soundness reports' layouts: rptTks (one office or the whole institution at one date, two
// pages) and rptTks2 (one office at two dates side by side). A run writes each named label's
// caption and reads captions back for its sums; the row titles and headings are fixed texts.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/report/ReportLayout.h"

// A layout whose named labels carry the captions of a run. Every caption starts empty.
class CaptionReport {
public:
  CaptionReport(const CaptionReport&) = delete;
  CaptionReport& operator=(const CaptionReport&) = delete;

  // The caption of a named label ("" for a name the layout does not have).
  QString caption(const QString& name) const;
  // Sets a named label's caption; a name the layout does not have is a programming fault (logged).
  void setCaption(const QString& name, const QString& text);
  bool hasLabel(const QString& name) const { return labels_.contains(name); }
  // The names of the labels a run fills, in the order the layout places them.
  const QStringList& labelNames() const { return names_; }
  ReportLayout& layout() { return layout_; }

protected:
  CaptionReport() = default;
  // A label whose caption the run sets.
  void addCaption(ReportBand& band, const QString& name, int x, int y, int w, int h, const ReportFont& font,
                  Qt::Alignment align = Qt::AlignLeft);
  // A fixed text (a title, a heading, a row title).
  void addText(ReportBand& band, int x, int y, int w, int h, const QString& text, const ReportFont& font,
               Qt::Alignment align = Qt::AlignLeft);
  void addRule(ReportBand& band, int x1, int x2, int y);

public:
  // A table column: a label of each row at x (twips), w wide, under its heading.
  struct Column {
    int x, w;
    QString head;
    Qt::Alignment align = Qt::AlignRight;
  };
  // A table row: its title and the label of each column ("" = none there); titleWidth widens the
  // title over empty columns.
  struct Row {
    QString title;
    QStringList labels;
    bool bold = false;
    int titleWidth = 0;
  };

protected:
  // The headings (the titles' heading at x, titleWidth wide, then the columns'), a rule under them
  // to x + width, then the rows, one under the other from y. Returns the y below the last row.
  int addTable(ReportBand& band, int x, int y, int width, int titleWidth, const QString& titleHead,
               const std::vector<Column>& columns, const std::vector<Row>& rows);
  // The report's header: institution, office, address, the title, the period and the printing time.
  void addHeader(ReportBand& band, const QString& title);

  ReportLayout layout_;

private:
  QHash<QString, ReportItem*> labels_;  // items live in the bands' deques, which keep them in place
  QStringList names_;
  int fixed_ = 0;
};

// The single report: header, capital, earning assets, liquidity on the first page; earnings,
// factor scores, management, rating and the summary on the second. 263 labels.
class rptTks : public CaptionReport {
public:
  rptTks();
};

// The comparison of two dates: header, the eight factor rows and the total in columns A and B.
// 43 labels.
class rptTks2 : public CaptionReport {
public:
  rptTks2();
};
