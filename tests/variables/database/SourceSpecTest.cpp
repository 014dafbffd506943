#include "support/TestSupport.h"
#include "variables/database/ConnectionString.h"
#include "variables/database/SourceSpec.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;

namespace {

/// Points unixODBC at a user file in a temporary folder for the lifetime of the object.
class ScopedOdbcIni {
public:
    explicit ScopedOdbcIni(const QByteArray& userIni, const QByteArray& systemIni = {})
    {
        saved_ODBCINI = qgetenv("ODBCINI");
        saved_ODBCSYSINI = qgetenv("ODBCSYSINI");
        test::writeFile(dir.filePath(QStringLiteral("user.ini")), userIni);
        test::writeFile(dir.filePath(QStringLiteral("odbc.ini")), systemIni);
        qputenv("ODBCINI", dir.filePath(QStringLiteral("user.ini")).toUtf8());
        qputenv("ODBCSYSINI", dir.path().toUtf8());
    }
    ~ScopedOdbcIni()
    {
        restore("ODBCINI", saved_ODBCINI);
        restore("ODBCSYSINI", saved_ODBCSYSINI);
    }

private:
    static void restore(const char* name, const QByteArray& v)
    {
        if (v.isNull())
            qunsetenv(name);
        else
            qputenv(name, v);
    }
    QTemporaryDir dir;
    QByteArray saved_ODBCINI, saved_ODBCSYSINI;
};

} // namespace

TEST(SourceSpec, DataArgumentForms)
{
    struct Case {
        const char* argument;
        SourceKind kind;
        const char* path;
        const char* table;
        TextSeparator separator;
    };
    const Case cases[] = {
        {"goods.csv", SourceKind::DelimitedText, "goods.csv", "GOODS#CSV", TextSeparator::Comma},
        {"/x/Goods.TXT", SourceKind::DelimitedText, "/x/Goods.TXT", "GOODS#TXT", TextSeparator::Tab},
        {"list.tsv", SourceKind::DelimitedText, "list.tsv", "LIST#TSV", TextSeparator::Tab},
        {"book.xls", SourceKind::Workbook, "book.xls", "", TextSeparator::Tab},
        {"book.xlsx", SourceKind::Workbook, "book.xlsx", "", TextSeparator::Tab},
        {"stock.db", SourceKind::SQLiteFile, "stock.db", "", TextSeparator::Tab},
        {"stock.sqlite#items", SourceKind::SQLiteFile, "stock.sqlite", "items", TextSeparator::Tab},
        {"dir#1/stock.sqlite3", SourceKind::SQLiteFile, "dir#1/stock.sqlite3", "", TextSeparator::Tab},
        {"-", SourceKind::DelimitedText, "", "STDIN", TextSeparator::Detect},
    };
    for (const Case& c : cases) {
        const SpecResult r = ParseDataArgument(QString::fromLatin1(c.argument));
        ASSERT_TRUE(r.sourceSpec) << c.argument << " " << r.error.toStdString();
        EXPECT_EQ(r.sourceSpec->kind, c.kind) << c.argument;
        EXPECT_EQ(r.sourceSpec->path, QString::fromLatin1(c.path)) << c.argument;
        EXPECT_EQ(r.sourceSpec->table, QString::fromLatin1(c.table)) << c.argument;
        if (c.kind == SourceKind::DelimitedText) {
            EXPECT_EQ(r.sourceSpec->text.separator, c.separator) << c.argument;
            EXPECT_TRUE(r.sourceSpec->text.header) << c.argument;
        }
    }

    const SpecResult odbc = ParseDataArgument(QStringLiteral("odbc:Sales#orders"));
    ASSERT_TRUE(odbc.sourceSpec);
    EXPECT_EQ(odbc.sourceSpec->kind, SourceKind::Odbc);
    EXPECT_EQ(odbc.sourceSpec->odbc, u"Sales");
    EXPECT_EQ(odbc.sourceSpec->table, u"orders");

    const SpecResult pg = ParseDataArgument(QStringLiteral("postgresql://clerk:secret@db.example:5433/stock?sslmode=disable#public.items"));
    ASSERT_TRUE(pg.sourceSpec);
    EXPECT_EQ(pg.sourceSpec->kind, SourceKind::PostgreSql);
    EXPECT_EQ(pg.sourceSpec->uri, u"postgresql://clerk:secret@db.example:5433/stock?sslmode=disable");
    EXPECT_EQ(pg.sourceSpec->table, u"public.items");
    EXPECT_FALSE(pg.sourceSpec->describe().contains(u"secret"));

    for (const char* bad : {"", "odbc:", "odbc:#t", "notes.doc", "old.mdb"}) {
        const SpecResult r = ParseDataArgument(QString::fromLatin1(bad));
        EXPECT_FALSE(r.sourceSpec) << bad;
        EXPECT_FALSE(r.error.isEmpty()) << bad;
    }
}

TEST(SourceSpec, StoredBindingsChooseTheirEngine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(test::writeFile(dir.filePath(QStringLiteral("Goods.txt")), "a\tb\n"));
    ASSERT_TRUE(test::writeFile(dir.filePath(QStringLiteral("schema.ini")), "[Goods.txt]\r\nColNameHeader=false\r\nFormat=Delimited(;)\r\n"));
    const QByteArray dirBytes = dir.path().toLocal8Bit();
    ScopedOdbcIni odbc("[Sales]\nDriver=SQLite3\nDatabase=/tmp/sales.db\n");

    DatabaseBinding b;
    b.active = true;

    // Text driver: the directory plus the table of the stored query.
    b.connectionString = ComposeConnectionString(27, {dirBytes + "/Goods.txt", {}, {}, {}});
    b.sql = "Select [a]\r\nFrom [GOODS#TXT]";
    SpecResult r = SpecFromBinding(b, std::nullopt);
    ASSERT_TRUE(r.sourceSpec) << r.error.toStdString();
    EXPECT_EQ(r.sourceSpec->kind, SourceKind::DelimitedText);
    EXPECT_EQ(r.sourceSpec->path, dir.filePath(QStringLiteral("Goods.txt")));
    EXPECT_EQ(r.sourceSpec->table, u"GOODS#TXT");
    EXPECT_FALSE(r.sourceSpec->text.header);
    EXPECT_EQ(r.sourceSpec->text.separatorChar(), ';');

    // Excel: the path comes from the block when it has one.
    TDataSourceBlock block;
    block.isFile = true;
    block.filePath = "/data/book.xlsx";
    b.connectionString = ComposeConnectionString(790, {"C:\\old\\book.xls", {}, {}, {}});
    r = SpecFromBinding(b, block);
    ASSERT_TRUE(r.sourceSpec);
    EXPECT_EQ(r.sourceSpec->kind, SourceKind::Workbook);
    EXPECT_EQ(r.sourceSpec->path, u"/data/book.xlsx");

    // A typed ODBC connection string with "User ID=" opens with explicit credentials.
    b.connectionString = "DSN=Sales;User ID=clerk;Password=pw;";
    r = SpecFromBinding(b, std::nullopt);
    ASSERT_TRUE(r.sourceSpec);
    EXPECT_EQ(r.sourceSpec->kind, SourceKind::Odbc);
    EXPECT_EQ(r.sourceSpec->odbc, u"DSN=Sales;User ID=clerk;Password=pw;");
    ASSERT_TRUE(r.sourceSpec->user);
    EXPECT_EQ(*r.sourceSpec->user, u"clerk");
    EXPECT_EQ(r.sourceSpec->password, u"pw");

    // A known ODBC name in the block selects that source.
    TDataSourceBlock named;
    named.text = "sales";
    b.connectionString = ComposeConnectionString(0, {{}, "sales", {}, {}});
    r = SpecFromBinding(b, named);
    ASSERT_TRUE(r.sourceSpec);
    EXPECT_EQ(r.sourceSpec->kind, SourceKind::Odbc);
    EXPECT_EQ(r.sourceSpec->odbc, u"sales");

    // The generic ODBC template alone.
    r = SpecFromBinding(b, std::nullopt);
    ASSERT_TRUE(r.sourceSpec);
    EXPECT_EQ(r.sourceSpec->odbc, u"sales");

    b.connectionString = ComposeConnectionString(277, {"/srv/x/y.dbf", "Legacy", {}, {}});
    r = SpecFromBinding(b, std::nullopt);
    ASSERT_TRUE(r.sourceSpec);
    EXPECT_EQ(r.sourceSpec->kind, SourceKind::Odbc);
    EXPECT_EQ(r.sourceSpec->odbc, u"Legacy");

    b.connectionString = "postgresql://clerk@localhost/stock";
    r = SpecFromBinding(b, std::nullopt);
    ASSERT_TRUE(r.sourceSpec);
    EXPECT_EQ(r.sourceSpec->kind, SourceKind::PostgreSql);

    // Sources this system cannot read say so.
    for (int number : {25, 111}) {
        b.connectionString = ComposeConnectionString(number, {"/d/old.mdb", {}, "srv", "db"});
        r = SpecFromBinding(b, std::nullopt);
        EXPECT_FALSE(r.sourceSpec) << number;
        EXPECT_FALSE(r.error.isEmpty()) << number;
    }
}

TEST(SourceSpec, StoredConnectionStringFollowsTheTemplates)
{
    ScopedOdbcIni odbc("[Sales]\nDriver=SQLite3\nDatabase=/tmp/sales.db\n",
                       "[Legacy]\nDriver=dBase\nDBQ=/srv/x/y.dbf\nDriverId=277\n[Big]\nDriver=SQL Server\nServer=srv1\nDatabase=stock\n");
    SourceSpec s;
    s.kind = SourceKind::Odbc;
    s.odbc = QStringLiteral("Sales");
    EXPECT_EQ(StoredConnectionString(s), "Provider=MSDASQL.1;Persist Security Info=False;Data Source=Sales;");
    s.odbc = QStringLiteral("Legacy");
    EXPECT_EQ(StoredConnectionString(s), "Driver=Legacy;Data ID=277;Dbq=/srv/x;");
    s.odbc = QStringLiteral("Big");
    EXPECT_EQ(StoredConnectionString(s), "Provider=SQLOLEDB;Data Source=srv1;Initial Catalog=stock;Userid=sa;Integrated Security=SSPI;");

    const std::vector<OdbcSourceInfo> names = OdbcDataSources();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].name, u"Sales");
    EXPECT_TRUE(names[0].userSource);
    EXPECT_EQ(names[0].databasePath, u"/tmp/sales.db");
    EXPECT_EQ(names[1].driverId, 277);
    EXPECT_FALSE(names[1].userSource);

    s = ParseDataArgument(QStringLiteral("/d/a.csv")).sourceSpec.value();
    EXPECT_EQ(StoredConnectionString(s), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d\\;Extended Properties=\"text;FMT=Delimited;\";");
    s = ParseDataArgument(QStringLiteral("/d/s.db")).sourceSpec.value();
    EXPECT_EQ(StoredConnectionString(s), "Provider=SQLite;Data Source=/d/s.db;");
}
