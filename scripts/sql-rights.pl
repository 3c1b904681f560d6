#!/usr/bin/perl
# Which rights the program's statements need, table by table, and whether the rights db/grants.sql
# gives its login are exactly those (scripts/measure-rights runs it; so does a test of the sources).
#
#   sql-rights.pl --schema FILE --db NAME --kept db/grants.sql [--measured FILE [--write]]
#                 [--audit FILE]... [--src DIR] [--routines FILE] [--list] [--why] [--quiet]
#
# --schema    the tables and views of the program's databases, one "db<TAB>table<TAB>column" a line
#             (information_schema.columns): only a name found there, or on the kept list, is a table.
# --db        the program's database: a name without a database is one of its tables.
# --kept      the file whose table loop holds the kept list (a JSON array of
#             ["db", "table", "verbs", "update columns"], "" for the program's database).
# --measured  the measured table kept in the repository (db/rights-measured.tsv): one right a line,
#             "table<TAB>verb<TAB>column<TAB>sources", a table of another database as db.table; a
#             right the test suite sent has the source "suite", the others name the file of src/ or
#             the routine that needs it. Without --audit the rights the suite sent are taken from it,
#             and what the sources and routines need is read again and must be what it says.
# --write     write the measured table (--measured) instead of comparing. Without --audit the rights
#             the suite sent stay as the table has them; the sources' and routines' are read again.
# --audit     a server_audit log of the login's connections: every statement the login sent.
#             A statement the server refused for want of a right is listed apart, not counted; nor
#             is one a guard refused (a trigger's or a routine's SIGNAL): it asked, and was told no.
# --src       the C++ sources: the SQL text of every string literal (adjacent literals joined, as
#             the compiler joins them), and of every C++ statement's pieces put together: a name
#             given a string earlier in the file (const QString columns = "a = ?, b = ?, ") stands
#             for its text, and "sql += ..." adds to it. A statement no test reaches still counts.
# --routines  the bodies of the routines that run with their caller's rights, one JSON object
#             {"name": ..., "body": ...} a line: what they send needs the caller's rights.
# --list      print the measured rights as rows of the kept list instead of comparing.
# --why       print each right measured, its sources and one statement that needs it.
#
# Verbs: SELECT, INSERT, DELETE, and UPDATE of each column set (REPLACE needs INSERT and DELETE;
# INSERT ... ON DUPLICATE KEY UPDATE the UPDATE of the columns it sets; UPDATE and DELETE read the
# tables they name). Exit status 1 when a statement needs a right the kept list lacks ("NEEDED, NOT
# KEPT"), when the kept list gives a right nothing measured needs ("KEPT, NEVER SENT"), or when the
# measured table is not what the sources and routines need today ("MEASURED TABLE OUT OF DATE").
use strict;
use warnings;
use JSON::PP;
use File::Find;
use Getopt::Long;

my ($schema_file, $db, $kept_file, $src_dir, $routines_file, $list, $quiet, $why, $measured_file, $write);
my @audit;
GetOptions('schema=s' => \$schema_file, 'db=s' => \$db, 'kept=s' => \$kept_file, 'audit=s' => \@audit,
           'src=s' => \$src_dir, 'routines=s' => \$routines_file, 'list' => \$list, 'quiet' => \$quiet,
           'why' => \$why, 'measured=s' => \$measured_file, 'write' => \$write)
  or die "usage: see the head of $0\n";
die "--schema, --db and --kept are needed\n" unless $schema_file && $db && $kept_file;
die "--write needs --measured\n" if $write && !$measured_file;

# ---- the tables, their columns, the kept list ------------------------------------------------------
my %columns;    # "db.table" (lower case) => { column (lower case) => 1 }
my %display;    # "db.table" (lower case) => "db.table" as the server spells it
open my $sf, '<', $schema_file or die "$schema_file: $!\n";
while (<$sf>) {
  chomp;
  my ($d, $t, $c) = split /\t/;
  next unless defined $t;
  my $k = lc "$d.$t";
  $display{$k} //= "$d.$t";
  $columns{$k}{lc $c} = 1 if defined $c && $c ne '';
}
close $sf;

my %kept;       # "db.table" => { verbs => {SELECT=>1,...}, cols => {col=>1} (UPDATE of these only) }
{
  open my $kf, '<', $kept_file or die "$kept_file: $!\n";
  local $/;
  my $text = <$kf>;
  close $kf;
  my $rows = [];
  if ($text =~ /JSON_TABLE\('\s*(\[.*?\])'\s*,/s) {
    $rows = JSON::PP->new->decode($1);
  } elsif (!$list && !$why && !$write) {
    die "$kept_file: no kept list (JSON_TABLE('[...]', ...)) found\n";
  }
  for my $r (@$rows) {
    my ($d, $t, $verbs, $cols) = @$r;
    $cols = join ',', @$cols if ref $cols;
    my $k = lc(($d eq '' ? $db : $d) . ".$t");
    die "$kept_file: $d.$t is listed twice\n" if $kept{$k};
    $display{$k} //= ($d eq '' ? $db : $d) . ".$t";
    $kept{$k} = { verbs => { map { $_ => 1 } grep { $_ ne '' } split /\s*,\s*/, uc $verbs },
                  cols => { map { lc($_) => 1 } grep { $_ ne '' } split /\s*,\s*/, $cols } };
  }
}
sub known { defined $_[0] && exists $display{ $_[0] } }

# ---- tokens ----------------------------------------------------------------------------------------
# [kind, text]: kind is id (a word or a `quoted` name: [id, text, 1]), str, num, var, op.
sub tokens {
  my ($s) = @_;
  my @t;
  pos($s) = 0;
  while (pos($s) < length $s) {
    if    ($s =~ /\G\s+/gc) { }
    elsif ($s =~ /\G(?:--[^\n]*|#[^\n]*|\/\*.*?(?:\*\/|\z))/gcs) { }
    elsif ($s =~ /\G'((?:[^'\\]|\\.|'')*)'/gcs) { push @t, ['str', $1] }
    elsif ($s =~ /\G"((?:[^"\\]|\\.|"")*)"/gcs) { push @t, ['str', $1] }
    elsif ($s =~ /\G`((?:[^`]|``)*)`/gc) { (my $n = $1) =~ s/``/`/g; push @t, ['id', $n, 1] }
    elsif ($s =~ /\G(\@\@?(?:[\w.\$]+|'[^']*'|`[^`]*`))/gc) { push @t, ['var', $1] }
    elsif ($s =~ /\G(\d+(?:\.\d*)?(?:[eE][-+]?\d+)?)/gc) { push @t, ['num', $1] }
    elsif ($s =~ /\G([A-Za-z_\$][\w\$]*)/gc) { push @t, ['id', $1, 0] }
    elsif ($s =~ /\G(:=|<=>|<=|>=|<>|!=|\|\||&&|<<|>>|.)/gcs) { push @t, ['op', $1] }
  }
  return \@t;
}
sub kw { my ($t) = @_; return ($t && $t->[0] eq 'id' && !$t->[2]) ? uc $t->[1] : '' }
sub isop { my ($t, $o) = @_; return $t && $t->[0] eq 'op' && $t->[1] eq $o }

# A name at $i: (db or undef, name, index after it).
sub name_at {
  my ($t, $i) = @_;
  return () unless $t->[$i] && $t->[$i][0] eq 'id';
  if (isop($t->[$i + 1], '.') && $t->[$i + 2] && $t->[$i + 2][0] eq 'id') {
    return ($t->[$i][1], $t->[$i + 2][1], $i + 3);
  }
  return (undef, $t->[$i][1], $i + 1);
}

# Index after the parenthesis group that opens at $i.
sub skip_group {
  my ($t, $i) = @_;
  my $depth = 0;
  for (; $i < @$t; $i++) {
    if (isop($t->[$i], '(')) { $depth++ }
    elsif (isop($t->[$i], ')')) { $depth--; return $i + 1 if $depth == 0 }
  }
  return $i;
}

my %not_alias = map { $_ => 1 } qw(WHERE SET JOIN LEFT RIGHT INNER OUTER CROSS STRAIGHT_JOIN NATURAL ON USING
  GROUP ORDER LIMIT HAVING UNION EXCEPT INTERSECT FOR LOCK WINDOW INTO PARTITION USE IGNORE FORCE VALUES VALUE
  SELECT RETURNING WITH AS FULL);
my %ref_end = map { $_ => 1 } qw(WHERE SET GROUP ORDER LIMIT HAVING UNION EXCEPT INTERSECT FOR LOCK WINDOW
  INTO RETURNING VALUES VALUE SELECT);
my %join_word = map { $_ => 1 } qw(JOIN STRAIGHT_JOIN);

# The table references from $i (a FROM list, an UPDATE's tables, a JOIN's right side): each name
# with its alias. Returns (list of [key, alias], index after them).
sub table_refs {
  my ($st, $t, $i, $one) = @_;
  my @refs;
  while ($i < @$t) {
    if (isop($t->[$i], '(')) {
      $i = skip_group($t, $i);   # a derived table or a bracketed join: its FROM is read on its own
      $i++ if kw($t->[$i]) eq 'AS';
      $i++ if $t->[$i] && $t->[$i][0] eq 'id' && ($t->[$i][2] || !$not_alias{ kw($t->[$i]) });
    } else {
      my ($d, $n, $j) = name_at($t, $i);
      last unless defined $n;
      last if !$t->[$i][2] && !defined $d && ($ref_end{ uc $n } || $not_alias{ uc $n });
      my $key = lc(($d // $st->{db}) . ".$n");
      $i = $j;
      $i = skip_group($t, $i) if isop($t->[$i], '(');   # a table function: JSON_TABLE(...) j
      my $alias = $n;
      $i++ if kw($t->[$i]) eq 'AS';
      if ($t->[$i] && $t->[$i][0] eq 'id' && ($t->[$i][2] || !$not_alias{ kw($t->[$i]) })
          && !isop($t->[$i + 1], '.') && !isop($t->[$i + 1], '(')) {
        $alias = $t->[$i][1];
        $i++;
      }
      push @refs, [$key, $alias];
    }
    # index hints
    while (kw($t->[$i]) =~ /^(USE|IGNORE|FORCE)$/ && kw($t->[$i + 1]) =~ /^(INDEX|KEY)$/) {
      $i += 2;
      $i += 2 if kw($t->[$i]) eq 'FOR';
      $i += 1 if kw($t->[$i]) =~ /^(JOIN|BY)$/;
      $i = skip_group($t, $i) if isop($t->[$i], '(');
    }
    last if $one;
    if (kw($t->[$i]) eq 'ON') {   # the join's condition: up to the next join or clause
      $i++;
      while ($i < @$t) {
        my $k = kw($t->[$i]);
        last if isop($t->[$i], ',') || isop($t->[$i], ')') || isop($t->[$i], ';') || $ref_end{$k}
             || $join_word{$k} || $k =~ /^(LEFT|RIGHT|INNER|CROSS|NATURAL|FULL)$/;
        $i = isop($t->[$i], '(') ? skip_group($t, $i) : $i + 1;
      }
    } elsif (kw($t->[$i]) eq 'USING' && isop($t->[$i + 1], '(')) {
      $i = skip_group($t, $i + 1);
    }
    if (isop($t->[$i], ',')) { $i++; next }
    my $k = kw($t->[$i]);
    if ($join_word{$k} || $k =~ /^(LEFT|RIGHT|INNER|CROSS|NATURAL|FULL|OUTER)$/) {
      $i++ while $i < @$t && !$join_word{ kw($t->[$i]) };
      $i++;
      next;
    }
    last;
  }
  return (\@refs, $i);
}

# ---- what a statement needs ------------------------------------------------------------------------
my %need;       # "key\tVERB[\tcol]" => { sources => {src=>1}, example => text }
my @refused;    # statements the server refused for want of a right
sub need {
  my ($st, $key, $verb, $col) = @_;
  return unless known($key);
  my $id = join "\t", $key, $verb, (defined $col ? lc $col : ());
  my $n = ($need{$id} //= { sources => {}, example => $st->{text} });
  $n->{sources}{ $st->{source} } = 1;
}

# The columns an assignment list sets (SET a = 1, t.b = 2 ...), from $i: [alias or undef, column].
sub assignments {
  my ($t, $i) = @_;
  my @set;
  while ($i < @$t) {
    my ($q, $c, $j) = name_at($t, $i);
    last unless defined $c;
    if (isop($t->[$j], '.') && $t->[$j + 1] && $t->[$j + 1][0] eq 'id') {   # db.table.column
      ($q, $c, $j) = ($c, $t->[$j + 1][1], $j + 2);
    }
    last unless isop($t->[$j], '=');
    push @set, [$q, $c];
    $i = $j + 1;
    # the value: up to a comma at this depth, or the clause after it
    while ($i < @$t) {
      my $k = kw($t->[$i]);
      last if isop($t->[$i], ',') || isop($t->[$i], ';') || $k =~ /^(WHERE|ORDER|LIMIT|RETURNING)$/;
      $i = isop($t->[$i], '(') ? skip_group($t, $i) : $i + 1;
    }
    last unless isop($t->[$i], ',');
    $i++;
  }
  return \@set;
}

# One statement's tokens from its first word.
sub statement {
  my ($st, $t, $start) = @_;
  local $SIG{__WARN__} = sub { print STDERR "W: $st->{text}: @_" } if $ENV{SQL_RIGHTS_DEBUG};
  my %alias;
  my @all_refs;
  # every table read: each FROM and JOIN, subqueries and derived tables included
  for (my $i = 0; $i < @$t; $i++) {
    my $k = kw($t->[$i]);
    next unless $k eq 'FROM' || $join_word{$k};
    my ($refs) = table_refs($st, $t, $i + 1, $join_word{$k});
    for my $r (@$refs) { need($st, $r->[0], 'SELECT'); $alias{ lc $r->[1] } //= $r->[0]; push @all_refs, $r }
  }
  my $i = $start;
  # SET STATEMENT variable = value, ... FOR statement
  if (kw($t->[$i]) eq 'SET' && kw($t->[$i + 1]) eq 'STATEMENT') {
    $i += 2;
    $i = isop($t->[$i], '(') ? skip_group($t, $i) : $i + 1 while $i < @$t && kw($t->[$i]) ne 'FOR';
    $i++;
  }
  $i++ while isop($t->[$i], '(');
  my $verb = kw($t->[$i]);
  if ($verb eq 'INSERT' || $verb eq 'REPLACE') {
    $i++;
    $i++ while kw($t->[$i]) =~ /^(LOW_PRIORITY|DELAYED|HIGH_PRIORITY|IGNORE)$/;
    $i++ if kw($t->[$i]) eq 'INTO';
    my ($d, $n, $j) = name_at($t, $i);
    return unless defined $n;
    my $key = lc(($d // $st->{db}) . ".$n");
    need($st, $key, 'INSERT');
    need($st, $key, 'DELETE') if $verb eq 'REPLACE';
    # the columns given: (a, b, ...) or SET a = ..., b = ...; none named is every column
    my @given;
    if (isop($t->[$j], '(') && $t->[$j + 1] && $t->[$j + 1][0] eq 'id' && kw($t->[$j + 1]) !~ /^(SELECT|WITH)$/) {
      for (my $x = $j + 1; $x < @$t && !isop($t->[$x], ')'); $x++) {
        push @given, $t->[$x][1] if $t->[$x][0] eq 'id' && !isop($t->[$x + 1], '.');
      }
    } elsif (kw($t->[$j]) eq 'SET') {
      @given = map { $_->[1] } @{ assignments($t, $j + 1) };
    }
    my $depth = 0;
    for (my $x = $j; $x < @$t; $x++) {
      $depth++ if isop($t->[$x], '(');
      $depth-- if isop($t->[$x], ')');
      next unless $depth == 0 && kw($t->[$x]) eq 'ON' && kw($t->[$x + 1]) eq 'DUPLICATE';
      # the server asks UPDATE of the columns the row is given as well as of those the update sets
      my $set = assignments($t, $x + 4);
      if (@given) { need($st, $key, 'UPDATE', $_) for @given, map { $_->[1] } @$set }
      else { need($st, $key, 'UPDATE') }
      need($st, $key, 'SELECT');   # the new values may read the row's own
      last;
    }
  } elsif ($verb eq 'UPDATE') {
    $i++;
    $i++ while kw($t->[$i]) =~ /^(LOW_PRIORITY|IGNORE)$/;
    my ($refs, $j) = table_refs($st, $t, $i, 0);
    my %here;
    for my $r (@$refs) { need($st, $r->[0], 'SELECT'); $here{ lc $r->[1] } = $r->[0]; $here{ lc(($r->[0] =~ s/^[^.]*\.//r)) } //= $r->[0] }
    return unless kw($t->[$j]) eq 'SET';
    for my $a (@{ assignments($t, $j + 1) }) {
      my ($q, $c) = @$a;
      my @to;
      if (defined $q) {
        @to = grep { defined } ($here{ lc $q });
      } elsif (@$refs == 1) {
        @to = ($refs->[0][0]);
      } else {
        @to = grep { $columns{$_}{ lc $c } } map { $_->[0] } @$refs;
      }
      need($st, $_, 'UPDATE', $c) for @to;
    }
  } elsif ($verb eq 'DELETE') {
    $i++;
    $i++ while kw($t->[$i]) =~ /^(LOW_PRIORITY|QUICK|IGNORE)$/;
    my @targets;
    my ($refs, $j);
    if (kw($t->[$i]) eq 'FROM') {
      ($refs, $j) = table_refs($st, $t, $i + 1, 0);
      if (kw($t->[$j]) eq 'USING') {
        @targets = map { $_->[1] } @$refs;
        ($refs) = table_refs($st, $t, $j + 1, 0);
      } else {
        @targets = @$refs ? ($refs->[0][1]) : ();
      }
    } else {
      while ($i < @$t && kw($t->[$i]) ne 'FROM') {
        my ($d, $n, $j2) = name_at($t, $i);
        if (defined $n) { push @targets, $n; $i = $j2 } else { $i++ }
        $i++ if isop($t->[$i], '*') && isop($t->[$i - 1], '.');
      }
      ($refs) = table_refs($st, $t, $i + 1, 0);
    }
    return unless $refs && @$refs;
    my %here;
    for my $r (@$refs) { need($st, $r->[0], 'SELECT'); $here{ lc $r->[1] } = $r->[0] }
    for my $a (grep { defined } @targets) { need($st, $here{ lc $a } // lc("$st->{db}.$a"), 'DELETE') }
  } elsif ($verb eq 'TRUNCATE') {
    $i++;
    $i++ if kw($t->[$i]) eq 'TABLE';
    my ($d, $n) = name_at($t, $i);
    need($st, lc(($d // $st->{db}) . ".$n"), 'DROP') if defined $n;
  }
}

# Statements of a text: split on ';' at depth 0. With $body, a routine's body: a statement also
# starts after BEGIN, THEN, ELSE, DO, LOOP, REPEAT or a label.
sub text {
  my ($st, $s, $body) = @_;
  my $t = tokens($s);
  my @chunk;
  my $flush = sub {
    return unless @chunk;
    my $start = 0;
    if ($body) {
      for my $x (0 .. $#chunk) {
        next unless kw($chunk[$x]) =~ /^(INSERT|UPDATE|DELETE|REPLACE|TRUNCATE)$/;
        my $p = $x == 0 ? '' : kw($chunk[$x - 1]);
        if ($x == 0 || $p =~ /^(BEGIN|THEN|ELSE|DO|LOOP|REPEAT)$/ || isop($chunk[$x - 1], ':')) { $start = $x; last }
      }
    }
    statement($st, [@chunk], $start);
    @chunk = ();
  };
  my $depth = 0;
  for my $tok (@$t) {
    $depth++ if isop($tok, '(');
    $depth-- if isop($tok, ')');
    if ($depth == 0 && isop($tok, ';')) { $flush->(); next }
    push @chunk, $tok;
  }
  $flush->();
}

# ---- the sources -----------------------------------------------------------------------------------
# The log holds the statements a routine or a trigger runs too, under the session's login: each is
# logged when it ends, before the statement that ran it, and its query id is larger than that
# statement's. A statement the login sent is one whose id is below that of every statement its
# connection logged after it; the others ran with their definer's rights, or are read from the
# routine's body (--routines).
# A statement counts when it ran: it went through, or the server refused it only once its rights
# were checked (a duplicate key, a lock wait, a value out of range, ...). A statement the server
# could not read, or that names no such table or column, needed nothing; nor did one a guard
# refused by design (a trigger's or a routine's SIGNAL, 1644): the tests that try what the login
# may not do send those, with rights a test gave for the moment, and the refusal is the point.
my %denied = map { $_ => 1 } (1044, 1142, 1143, 1370, 1227);
my %guarded = map { $_ => 1 } (1644);
my %ran = map { $_ => 1 } (0, 167, 1048, 1062, 1205, 1213, 1264, 1265, 1292, 1317, 1366, 1406, 1451, 1452,
                           1690, 3024, 4025);
my ($not_run, $guard_refused) = (0, 0);
my %by_connection;
for my $file (@audit) {
  open my $af, '<', $file or die "$file: $!\n";
  while (my $line = <$af>) {
    chomp $line;
    # time,server,user,host,connection,query,QUERY,database,'statement',code
    next unless $line =~ /^[^,]*,[^,]*,[^,]*,[^,]*,(\d+),(\d+),QUERY,([^,]*),'(.*)',(\d+)$/s;
    push @{ $by_connection{$1} }, [$2, $3, $4, $5];
  }
  close $af;
}
for my $lines (values %by_connection) {
  my $later = 9**20;
  my @sent;
  for my $l (reverse @$lines) {
    my ($query, $dbase, $sql, $code) = @$l;
    next if $query > $later;
    $later = $query;
    unshift @sent, $l;
  }
  for my $l (@sent) {
    my (undef, $dbase, $sql, $code) = @$l;
    $sql =~ s/\\(.)/$1 eq 'n' ? "\n" : $1 eq 'r' ? "\r" : $1 eq 't' ? "\t" : $1/ge;
    if ($denied{$code}) { push @refused, "$code $sql"; next }
    if ($guarded{$code}) { $guard_refused++; next }
    unless ($ran{$code}) { $not_run++; next }
    text({ db => ($dbase eq '' ? $db : $dbase), source => 'suite', text => $sql }, $sql, 0);
  }
}

# The texts of a C++ source's SQL. The source as tokens: [s, text] a string literal (literals with
# only blanks or comments between them are one, as the compiler joins them), [i, name], [p, mark].
sub cpp_tokens {
  my ($s) = @_;
  my @t;
  pos($s) = 0;
  while (pos($s) < length $s) {
    if ($s =~ /\G(?:\s+|\/\/[^\n]*|\/\*.*?(?:\*\/|\z))/gcs) { }
    elsif ($s =~ /\G'(?:[^'\\\n]|\\.)*'/gc) { push @t, ['p', 'char'] }
    elsif ($s =~ /\G(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"/gc) {
      (my $x = $1) =~ s/\\(.)/$1 eq 'n' ? "\n" : $1 eq 't' ? "\t" : $1/ge;
      if (@t && $t[-1][0] eq 's') { $t[-1][1] .= $x } else { push @t, ['s', $x] }
    }
    elsif ($s =~ /\G([A-Za-z_]\w*(?:::[A-Za-z_]\w*)*)/gc) { push @t, ['i', $1] }
    elsif ($s =~ /\G(\+=|==|!=|<=|>=|->|&&|\|\||<<|>>|.)/gcs) { push @t, ['p', $1] }
  }
  return \@t;
}

# Each literal on its own, and each C++ statement's pieces put together in order: a name given a
# string earlier in the file (QString columns = QStringLiteral("a = ?, b = ?, ")) stands for its
# text wherever it is used after, "sql += ..." adds to what the name holds, and anything else
# between two pieces (a function's value, a loop's count) is a blank: "UPDATE t SET " + columns +
# "c = ? WHERE ..." reads as the whole statement, as does an UPDATE ... JOIN whose joined table is
# a named text.
sub literals {
  my ($s) = @_;
  my $t = cpp_tokens($s);
  my (%var, @out, @stmt);
  my %wrapper = map { $_ => 1 } qw(QStringLiteral QLatin1String QString QString::fromLatin1 QString::fromUtf8
                                   QByteArrayLiteral QByteArray std::string);
  my $value = sub {   # the text of an expression's pieces, undef when it has none
    my @parts = map { $_->[0] eq 's' ? $_->[1] : $var{ $_->[1] } }
                grep { $_->[0] eq 's' || ($_->[0] eq 'i' && defined $var{ $_->[1] }) } @_;
    return @parts ? join(' ', @parts) : undef;
  };
  my $end = sub {
    return unless @stmt;
    push @out, map { $_->[1] } grep { $_->[0] eq 's' } @stmt;
    # name = expression, name += expression (at the statement's own depth)
    my ($depth, $at) = (0, -1);
    for my $x (0 .. $#stmt) {
      my $k = $stmt[$x];
      $depth++ if $k->[0] eq 'p' && $k->[1] =~ /^[(\[]$/;
      $depth-- if $k->[0] eq 'p' && $k->[1] =~ /^[)\]]$/;
      if ($depth == 0 && $k->[0] eq 'p' && ($k->[1] eq '=' || $k->[1] eq '+=') && $x > 0 && $stmt[$x - 1][0] eq 'i') {
        $at = $x;
        last;
      }
    }
    if ($at >= 0) {
      my $name = $stmt[$at - 1][1];
      # a text only when the expression starts as one (not ok = rs.Open("SELECT ..."))
      my $x = $at + 1;
      $x++ while $x < $#stmt && (($stmt[$x][0] eq 'p' && $stmt[$x][1] eq '(') || ($stmt[$x][0] eq 'i' && $wrapper{ $stmt[$x][1] }));
      my $v = ($stmt[$x] && ($stmt[$x][0] eq 's' || ($stmt[$x][0] eq 'i' && defined $var{ $stmt[$x][1] })))
            ? $value->(@stmt[$at + 1 .. $#stmt]) : undef;
      if ($stmt[$at][1] eq '+=') {
        $var{$name} .= ' ' . $v if defined $var{$name} && defined $v;
      } elsif (defined $v) {
        $var{$name} = $v;
      } else {
        delete $var{$name};
      }
      push @out, $var{$name} if defined $var{$name};
    } else {
      my $v = $value->(@stmt);
      push @out, $v if defined $v;
    }
    @stmt = ();
  };
  for my $k (@$t) {
    if ($k->[0] eq 'p' && $k->[1] =~ /^[;{}]$/) { $end->(); next }
    push @stmt, $k;
  }
  $end->();
  my %seen;
  return grep { !$seen{$_}++ } @out;
}
if ($src_dir) {
  my @files;
  find(sub { push @files, $File::Find::name if /\.(cpp|h)$/ }, $src_dir);
  for my $f (sort @files) {
    open my $cf, '<', $f or die "$f: $!\n";
    local $/;
    my $s = <$cf>;
    close $cf;
    (my $rel = $f) =~ s/^\Q$src_dir\E\/?//;
    for my $lit (literals($s)) {
      next unless $lit =~ /\b(SELECT|INSERT|UPDATE|DELETE|REPLACE|FROM|JOIN|TRUNCATE)\b/i;
      text({ db => $db, source => "src/$rel", text => $lit }, $lit, 0);
    }
  }
}
if ($routines_file) {
  open my $rf, '<', $routines_file or die "$routines_file: $!\n";
  while (my $line = <$rf>) {
    next unless $line =~ /\S/;
    my $r = JSON::PP->new->decode($line);
    text({ db => $db, source => "routine $r->{name}", text => "$r->{name}" }, $r->{body}, 1);
  }
  close $rf;
}

# ---- the measured table ----------------------------------------------------------------------------
# What the sources and routines need, as read now; then, without a run of the suite, what the suite
# sent as the measured table has it.
my %read_now = map { $_ => 1 } grep { grep { $_ ne 'suite' } keys %{ $need{$_}{sources} } } keys %need;
my (%table_read, %table_all, @stale, @differs);   # the table's rights: those a source or routine needs, all
sub right_id {   # "table", "VERB", "column" of a line of the table => the id %need uses
  my ($t, $verb, $col) = @_;
  my $key = lc($t =~ /\./ ? $t : "$db.$t");
  $display{$key} //= $t =~ /\./ ? $t : "$db.$t";
  return join "\t", $key, uc $verb, ($col ne '' ? lc $col : ());
}
sub right_text {
  my ($id) = @_;
  my ($key, $verb, $col) = split /\t/, $id;
  return "$display{$key} $verb" . (defined $col ? " ($col)" : '');
}
if ($measured_file && (!@audit || !$write) && -e $measured_file) {
  open my $mf, '<', $measured_file or die "$measured_file: $!\n";
  while (my $line = <$mf>) {
    chomp $line;
    next if $line =~ /^\s*(#|$)/;
    my ($t, $verb, $col, $sources) = split /\t/, $line, 4;
    die "$measured_file: not a line of the table: $line\n" unless defined $sources && $t ne '' && $verb =~ /^[A-Z]+$/;
    my $id = right_id($t, $verb, $col);
    my @s = split /\s*,\s*/, $sources;
    $table_read{$id} = 1 if grep { $_ ne 'suite' } @s;
    $table_all{$id} = 1;
    next if @audit || !grep { $_ eq 'suite' } @s;
    my $n = ($need{$id} //= { sources => {}, example => "(sent by the test suite, $measured_file)" });
    $n->{sources}{suite} = 1;
  }
  close $mf;
  unless ($write || @audit) {
    push @stale, map { "needed now, not in the table: " . right_text($_) } grep { !$table_read{$_} } sort keys %read_now;
    push @stale, map { "in the table, needed by no source or routine now: " . right_text($_) }
                 grep { !$read_now{$_} } sort keys %table_read;
  }
  if (@audit) {   # a run of the suite against the table in the repository: what --write would change
    push @differs, map { "measured now, not in the table: " . right_text($_) } grep { !$table_all{$_} } sort keys %need;
    push @differs, map { "in the table, not measured now: " . right_text($_) } grep { !$need{$_} } sort keys %table_all;
  }
} elsif ($measured_file && !$write && !$list && !$why) {
  die "$measured_file: no measured table (scripts/measure-rights --write makes it)\n";
}
if ($write) {
  my @order = qw(SELECT INSERT UPDATE DELETE DROP);
  my %rank = map { $order[$_] => $_ } 0 .. $#order;
  my @lines;
  for my $id (keys %need) {
    my ($key, $verb, $col) = split /\t/, $id;
    my $t = $display{$key} =~ /^\Q$db\E\.(.*)$/ ? $1 : $display{$key};
    my @s = sort { ($b eq 'suite') <=> ($a eq 'suite') || $a cmp $b } keys %{ $need{$id}{sources} };
    push @lines, [$t, $rank{$verb} // 9, $col // '', join("\t", $t, $verb, $col // '', join(', ', @s))];
  }
  open my $wf, '>', $measured_file or die "$measured_file: $!\n";
  print $wf <<'HEAD';
# The rights the program's login was measured to use, one a line: table (db.table outside the
# program's database), verb, the column an UPDATE sets, and where the need was seen: "suite" is a
# statement the test suite sent as the login (the server's audit log), a path one of src/, a
# routine one that runs with its caller's rights. db/grants.sql's kept list must give exactly these
# (scripts/measure-rights compares them, as does the test scripts.RightsStatic).
# Written by scripts/measure-rights --write (the whole suite under the audit log); after a change of
# src/ or of a routine, scripts/measure-rights --static --write reads the sources and routines again
# and keeps the rights the suite sent.
HEAD
  print $wf map { "$_->[3]\n" } sort { lc $a->[0] cmp lc $b->[0] || $a->[1] <=> $b->[1] || $a->[2] cmp $b->[2] } @lines;
  close $wf;
  print "measure-rights: wrote ", scalar(@lines), " rights to $measured_file\n";
  exit 0;
}

# ---- the result ------------------------------------------------------------------------------------
my %measured;   # key => { verbs => {...}, cols => {...}, whole => 1 (UPDATE of every column) }
for my $id (keys %need) {
  my ($key, $verb, $col) = split /\t/, $id;
  $measured{$key}{verbs}{$verb} = 1;
  $measured{$key}{cols}{$col} = 1 if defined $col;
  $measured{$key}{whole} = 1 if $verb eq 'UPDATE' && !defined $col;
}
my @order = qw(SELECT INSERT UPDATE DELETE DROP);
sub verbs_text {
  my ($m, $whole_update) = @_;
  return join ', ', grep { $m->{verbs}{$_} && ($_ ne 'UPDATE' || $whole_update) } @order;
}
sub short { my ($k) = @_; my $d = $display{$k}; return $d =~ /^\Q$db\E\.(.*)$/ ? ('', $1) : split(/\./, $d, 2) }

if ($why) {   # every right measured, with where it came from and one statement that needs it
  for my $id (sort keys %need) {
    my ($key, $verb, $col) = split /\t/, $id;
    (my $ex = $need{$id}{example}) =~ s/\s+/ /g;
    my @s = sort keys %{ $need{$id}{sources} };
    printf "%s %s%s [%s] %s\n", $display{$key}, $verb, (defined $col ? " ($col)" : ''),
      join(', ', @s > 4 ? (@s[0 .. 3], '...') : @s), substr($ex, 0, 160);
  }
  exit 0;
}
if ($list) {   # as the list stands in db/grants.sql, a column list wrapped to the line's width
  my @rows;
  for my $k (sort { $display{$a} cmp $display{$b} } keys %measured) {
    my $m = $measured{$k};
    my ($d, $t) = short($k);
    my $row = sprintf(q(["%s", "%s", "%s", [), $d, $t, verbs_text($m, $m->{whole}));
    my $indent = ' ' x (7 + length $row);
    my $line = '      ' . ($k eq (sort { $display{$a} cmp $display{$b} } keys %measured)[0] ? '[' : ' ') . $row;
    my @cols = map { qq("$_") } sort keys %{ $m->{cols} // {} };
    for my $x (0 .. $#cols) {
      my $piece = $cols[$x] . ($x < $#cols ? ',' : '');
      if ($x > 0 && length($line) + 1 + length($piece) > 112) { push @rows, $line; $line = $indent . $piece }
      else { $line .= ($x > 0 ? ' ' : '') . $piece }
    }
    push @rows, $line . ']]';
  }
  $rows[$_] .= ',' for grep { $rows[$_] =~ /\]\]$/ } 0 .. $#rows - 1;
  print join("\n", @rows), "]\n";
  exit 0;
}

my $fail = 0;
for my $id (sort keys %need) {
  my ($key, $verb, $col) = split /\t/, $id;
  my $k = $kept{$key};
  my $ok = $k && ($verb eq 'UPDATE' && defined $col ? ($k->{verbs}{UPDATE} || $k->{cols}{$col}) : $k->{verbs}{$verb});
  next if $ok;
  $fail = 1;
  my $n = $need{$id};
  (my $ex = $n->{example}) =~ s/\s+/ /g;
  printf "NEEDED, NOT KEPT: %s %s%s (from %s): %s\n", $display{$key}, $verb, (defined $col ? " ($col)" : ''),
    join(', ', sort keys %{ $n->{sources} }), substr($ex, 0, 200);
}
# A right the list gives that nothing measured needs: the login would hold a verb the program was
# never seen to send.
for my $key (sort keys %kept) {
  my $k = $kept{$key};
  my $m = $measured{$key} // {};
  my @extra = map { "$display{$key} $_" }
              grep { $_ eq 'UPDATE' ? !$m->{whole} : !$m->{verbs}{$_} } sort keys %{ $k->{verbs} };
  push @extra, map { "$display{$key} UPDATE ($_)" } grep { !$m->{cols}{$_} } sort keys %{ $k->{cols} };
  for (@extra) { print "KEPT, NEVER SENT: $_ (give it back only with a measurement that needs it)\n"; $fail = 1 }
}
for (@stale) { print "MEASURED TABLE OUT OF DATE: $_ (scripts/measure-rights --static --write)\n"; $fail = 1 }
unless ($quiet) {
  print "db/rights-measured.tsv differs ($_): scripts/measure-rights --write\n" for @differs;
  print "not counted: $not_run statements that failed before they ran (not read, no such table)\n" if $not_run;
  print "not counted: $guard_refused statements a guard refused (SIGNAL)\n" if $guard_refused;
  my %seen;
  for my $r (@refused) {
    (my $x = $r) =~ s/\s+/ /g;
    print "refused (for want of a right): ", substr($x, 0, 200), "\n" unless $seen{$x}++;
  }
}
exit $fail;
