/*
 * Writes the chosen fields of a dataset to an .xlsx file with libxlsxwriter, one row per record
 * under a header row. ExportDataSet checks for refusals, settles the path, shows the wait box, has
 * ExportarXlsx write to a temporary path and then commits it. ExportarXlsx first works out a kind
 * and a number format for each column, then loops over the records using that plan. Mode decides
 * between typed cells with formats and cells that all hold text from textoCelda. The workbook runs
 * in constant-memory mode, so cells have to be written row by row from the top.
 */
#include "controls/export/TscExcelExport.h"

#include "controls/Messages.h"
#include "controls/export/ExportFileTarget.h"
#include "controls/export/ExportLocale.h"
#include "controls/export/ExportRun.h"
#include "controls/export/TFrmEspera.h"
#include "platform/data/DataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/data/TDateTime.h"
#include "platform/sys/DesktopOpener.h"
#include "platform/ui/Dialogs.h"

#include <xlsxwriter.h>

#include <QHash>

#include <cmath>
#include <vector>

using platform::FieldType;

namespace controls {

namespace {

// Excel keeps at most 32,767 characters in a cell; a memo is cut sooner, at 30,000.
constexpr int kMaxCellText = 32767;
constexpr int kMaxMemoText = 30000;

bool isText(FieldType t) {
    return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString;
}

bool isFloat(FieldType t) {
    return t == FieldType::Float || t == FieldType::Currency;
}

// LargeInt is left out: kindOf adds it to the numbers itself, while formatoNumero gives it no
// format.
bool isInteger(FieldType t) {
    return t == FieldType::SmallInt || t == FieldType::Integer;
}

bool isDate(FieldType t) {
    return t == FieldType::Date || t == FieldType::DateTime;
}

// Trimmed again after the cut, because the cut can fall just behind a space.
QString memoText(const platform::Field& field) {
    return field.Text().trimmed().left(kMaxMemoText).trimmed();
}

QString zeros(int n) {
    return QString(n, QLatin1Char('0'));
}

// One open workbook; closed (and so written) by close(), freed without writing otherwise.
class Workbook {
public:
    explicit Workbook(const QString& path) {
        lxw_workbook_options options{};
        // Each row is flushed to disk once a later one begins, which keeps memory flat for long
        // datasets but rules out going back to an earlier row.
        options.constant_memory = LXW_TRUE;
        // Lets the zip container and the sheet inside it grow beyond 4 GB.
        options.use_zip64 = LXW_TRUE;
        path_ = path.toLocal8Bit();
        book_ = workbook_new_opt(path_.constData(), &options);
        if (book_ == nullptr)
            throw platform::Exception(msg::exportArchivoNoEscrito(path, QStringLiteral("libxlsxwriter")));
    }
    ~Workbook() {
        // An unfinished workbook (a failure, a Cancel) is freed without writing its file: nothing is
        // zipped for a file that is thrown away.
        if (book_ != nullptr)
            lxw_workbook_free(book_);
    }
    lxw_workbook* get() const { return book_; }
    void close(const QString& path) {
        const lxw_error error = workbook_close(book_);
        // workbook_close frees the workbook even when it reports an error, so the pointer is
        // cleared before the error is checked; otherwise the destructor would free it a second
        // time.
        book_ = nullptr;
        if (error != LXW_NO_ERROR)
            throw platform::Exception(
                msg::exportArchivoNoEscrito(path, QString::fromUtf8(lxw_strerror(error))));
    }

private:
    QByteArray path_;
    lxw_workbook* book_ = nullptr;
};

void check(lxw_error error) {
    // Writing beyond the sheet's limits is refused before; any other refusal is a fault of the file.
    if (error != LXW_NO_ERROR)
        throw platform::Exception(QString::fromUtf8(lxw_strerror(error)));
}

// What the record loop needs to know about one column. The field belongs to the dataset and the
// format to the workbook; a null format leaves the cell with the default one.
struct Column {
    const platform::Field* field = nullptr;
    lxw_format* format = nullptr;
    enum class Kind { Text, Memo, Number, Date, Boolean, Other } kind = Kind::Other;
};

// Types not named here become Other and are written as their display text. Blob would land there
// too, but checkRefusals has already turned it away.
Column::Kind kindOf(FieldType t) {
    if (isText(t))
        return Column::Kind::Text;
    if (t == FieldType::Memo)
        return Column::Kind::Memo;
    if (isFloat(t) || isInteger(t) || t == FieldType::LargeInt)
        return Column::Kind::Number;
    if (isDate(t))
        return Column::Kind::Date;
    if (t == FieldType::Boolean)
        return Column::Kind::Boolean;
    return Column::Kind::Other;
}

} // namespace

TscExcelExport::TscExcelExport(QWidget* owner) : owner_(owner) {}

// Turns a column number counted from 1 into letters. There is no digit for zero, hence the n - 1:
// 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1 gives "A", so "AB"; 26 gives "Z". A number above
// maxColumns raises an error, and zero or less gives an empty text.
QString TscExcelExport::ColumnaExcel(int n, int maxColumns) {
    if (n > maxColumns)
        throw platform::Exception(msg::exportMaxColumnas(maxColumns));
    QString letters;
    while (n > 0) {
        letters.prepend(QChar(u'A' + (n - 1) % 26));
        n = (n - 1) / 26;
    }
    return letters;
}

// Translates a Qt date pattern run by run, a run being one character repeated. "dd/MM/yyyy HH:mm"
// becomes "dd/mm/yyyy hh:mm". Characters without a meaning here are put in double quotes, so that
// Excel shows them instead of reading them as codes.
QString TscExcelExport::FormatoFechaExcel(const QString& qtFormat) {
    // Qt and Excel share d, y, h and s; Qt's month is M and its minute m, Excel reads "m" as minutes
    // next to an hour or a second and as the month elsewhere; Qt's am/pm marker is AP.
    QString out;
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat.at(i);
        qsizetype run = 1;
        while (i + run < qtFormat.size() && qtFormat.at(i + run) == c)
            ++run;
        // Text in single quotes becomes text in double quotes: 'de' turns into "de". A quote that
        // is never closed takes the rest of the pattern, and an empty pair adds nothing.
        if (c == u'\'') {
            const qsizetype end = qtFormat.indexOf(u'\'', i + 1);
            const QString literal = qtFormat.mid(i + 1, end < 0 ? -1 : end - i - 1);
            if (!literal.isEmpty())
                out += u'"' + literal + u'"';
            i = end < 0 ? qtFormat.size() : end + 1;
            continue;
        }
        // Excel has one hour letter and switches to the 12-hour clock only when AM/PM is present,
        // so H and h both become h, at most two of them. A single minute letter is widened to two.
        if (c == u'M')
            out += QString(run, u'm');
        else if (c == u'm')
            out += QStringLiteral("mm");
        else if (c == u'H' || c == u'h')
            out += QString(std::min<qsizetype>(run, 2), u'h');
        else if (c == u'a' || c == u'A') {
            out += QStringLiteral("AM/PM");
            // The marker is two different letters, so the run found above covers only the first;
            // the P is added here to be skipped with it.
            if (i + 1 < qtFormat.size() && (qtFormat.at(i + 1) == u'p' || qtFormat.at(i + 1) == u'P'))
                ++run;
        } else if (c == u'd' || c == u'y' || c == u's')
            out += QString(run, c);
        else if (c == u'/' || c == u':' || c == u'-' || c == u' ' || c == u'.' || c == u',')
            out += QString(run, c);
        else
            out += u'"' + QString(run, c) + u'"';
        i += run;
    }
    return out;
}

bool TscExcelExport::EsNumerico(const platform::Field& field) {
    const FieldType t = field.DataType();
    return isInteger(t) || isFloat(t);
}

// Marks fields whose number is an identifier, by exact name or by a word in the label, with or
// without the accent. A real-number field of this sort is shown without grouping and decimals:
// 12345678, not 12,345,678.00.
bool TscExcelExport::esIdentificacion(const platform::Field& field) {
    const QString name = field.FieldName().toUpper();
    if (name == QLatin1String("COD_EMPL") || name == QLatin1String("COD_RESP") ||
        name == QLatin1String("COD_FREP"))
        return true;
    const QString label = field.DisplayLabel().toUpper();
    return label.contains(QStringLiteral("IDENTIFICACIÓN")) ||
           label.contains(QStringLiteral("IDENTIFICACION"));
}

QString TscExcelExport::formatoNumero(const platform::Field& field) {
    const FieldType t = field.DataType();
    if (isText(t) || t == FieldType::Memo)
        return QStringLiteral("@");
    // An .xlsx file keeps its number formats in Excel's own notation ("." decimal, "," grouping); the
    // spreadsheet program shows them with the reader's separators.
    if (isFloat(t) && !esIdentificacion(field)) {
        const QString decimals = zeros(ExportLocale::currencyDecimals());
        // Currency() is a separate flag from the Currency field type: a field of that type without
        // the flag gets no symbol.
        if (field.Currency())
            return ExportLocale::currencySymbol() + QStringLiteral(" #,##0.") + decimals;
        return QStringLiteral("#,##0.") + decimals;
    }
    // Of the real numbers, only identifiers get this far; the others returned above.
    if (isInteger(t) || isFloat(t))
        return QStringLiteral("0");
    if (t == FieldType::Date)
        return FormatoFechaExcel(ExportLocale::shortDateFormat());
    if (t == FieldType::DateTime) {
        // Looks at the record the dataset stands on. ExportarXlsx asks once per column, before it
        // moves to the first record, and uses the answer for the whole column; a null or midnight
        // value there gives the date-only format.
        const bool hasTime = !field.IsNull() && field.AsDateTime().timePart() != 0.0;
        if (!hasTime)
            return FormatoFechaExcel(ExportLocale::shortDateFormat());
        return FormatoFechaExcel(ExportLocale::shortDateFormat() + u' ' + ExportLocale::shortTimeFormat());
    }
    return {};
}

// Gives the cell text for Text mode, where no number format does the work: separators, decimals,
// symbol and date layout are put into the text itself.
QString TscExcelExport::textoCelda(const platform::Field& field) {
    if (field.IsNull())
        return {};
    const FieldType t = field.DataType();
    if (isText(t))
        return field.Text().trimmed().left(kMaxCellText);
    if (t == FieldType::Memo)
        return memoText(field);
    if (isFloat(t) && !esIdentificacion(field)) {
        const QString number = ExportLocale::groupedNumber(field.AsFloat(), ExportLocale::currencyDecimals());
        return field.Currency() ? ExportLocale::currencySymbol() + u' ' + number : number;
    }
    // An identifier kept as a real number is rounded to a whole one, so 1234.0 reads "1234".
    if (isFloat(t))
        return QString::number(std::llround(field.AsFloat()));
    if (isInteger(t))
        return field.Text();
    if (isDate(t)) {
        const platform::TDateTime value = field.AsDateTime();
        if (value.value() <= 0)
            return {};
        const QDateTime moment = value.toDateTime();
        // The whole part is the day and the fraction the time: 0.5 gives only a time, 45000.0 only
        // a date, 45000.5 both.
        const bool hasDays = value.datePart().value() != 0.0;
        const bool hasTime = value.timePart() != 0.0;
        const QLocale& locale = ExportLocale::locale();
        if (!hasDays)
            return locale.toString(moment.time(), ExportLocale::shortTimeFormat());
        if (!hasTime)
            return locale.toString(moment.date(), ExportLocale::shortDateFormat());
        return locale.toString(moment,
                               ExportLocale::shortDateFormat() + u' ' + ExportLocale::shortTimeFormat());
    }
    return {};
}

// Fits a title to Excel's rules for sheet names: "Ventas 2024/05" becomes "Ventas 2024_05".
QString TscExcelExport::nombreHoja(const QString& title) {
    QString name = title;
    for (QChar& c : name) {
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = u'_';
    }
    // Excel allows 31 characters. The default prefix "Velmor - " uses 9, which leaves 22 for the
    // dataset's name.
    name = name.left(31);
    return name.isEmpty() ? QStringLiteral("Hoja1") : name;
}

// Runs before the save dialog, so nobody picks a file for an export that cannot start. The null
// test comes first because the later ones use Dataset.
void TscExcelExport::checkRefusals() const {
    if (Dataset == nullptr)
        throw platform::Exception(msg::exportSinDataset());
    if (Campos.isEmpty())
        throw platform::Exception(msg::exportSinCampos());
    if (!Dataset->Active() || Dataset->IsEmpty())
        throw platform::Exception(msg::exportSinRegistros());
    for (const QString& name : Campos) {
        // An unknown name passes here and is left to FieldByName in ExportarXlsx. A binary field
        // refuses the whole export instead of being skipped.
        const platform::Field* field = Dataset->FindField(name);
        if (field != nullptr && field->DataType() == FieldType::Blob)
            throw platform::Exception(msg::exportCamposBinarios());
    }
}

void TscExcelExport::ExportDataSet() {
    checkRefusals();
    if (FileName.trimmed().isEmpty()) {
        const std::optional<QString> chosen = platform::saveFileDialog(
            msg::excelDialogoTitulo(), QString(), {msg::excelDialogoFiltro()}, QStringLiteral("xlsx"));
        if (!chosen || chosen->trimmed().isEmpty())
            return; // cancelled: no file and no message
        // Kept for later runs of the same object, which then write to this path without asking.
        FileName = *chosen;
    }
    const QString path = FileName.trimmed();

    TFrmEspera wait(owner_);
    wait.setMessage(msg::esperaExcel());
    wait.start();
    try {
        // Declared inside the try block, so the target is gone before a handler runs. The commit
        // is reached only when ExportarXlsx has closed the workbook.
        ExportFileTarget target(path);
        ExportarXlsx(target.tempPath(), wait);
        target.commit();
    } catch (const platform::EAbort&) {
        // Cancel keeps its own exception type and gets no error prefix, so callers can tell it
        // from a failure.
        throw;
    } catch (const platform::Exception& e) {
        // The new exception is a plain platform::Exception: callers get the prefixed message, but
        // not the original type.
        throw platform::Exception(msg::exportErrorPrefijo() + e.message());
    }
    // The box lives until the method returns, so it is hidden before the message or the
    // spreadsheet program appears.
    wait.hide();

    // Text mode ends with a message and does not open the file, whatever ShowExcelAfterExport
    // says.
    if (Mode == CellMode::Text) {
        platform::MessageBox(msg::exportExcelGenerado(), QString(), platform::MB_ICONINFORMATION);
        return;
    }
    // The file is already in place, so failing to open it is only a warning.
    if (ShowExcelAfterExport && !platform::DesktopOpener::openFile(path).ok())
        platform::warningMessage(msg::exportNoAbre(path));
}

void TscExcelExport::ExportarXlsx(const QString& path, TFrmEspera& wait) {
    platform::DataSet& ds = *Dataset;
    // The ColumnaExcel call below serves only as a check of the column limit; its letters are
    // discarded. It comes before the workbook, so too many columns fail early.
    const int columnCount = int(Campos.size());
    (void)ColumnaExcel(columnCount, FRecExcelRestrictions.MaxNumCols);

    Workbook book(path);
    const QString title = Mode == CellMode::Text
                              ? ds.Name()
                              : (WorkSheetTitle.trimmed().isEmpty() ? QStringLiteral("Velmor - ") + ds.Name()
                                                                    : WorkSheetTitle.trimmed());
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), nombreHoja(title).toUtf8().constData());
    if (sheet == nullptr)
        throw platform::Exception(msg::exportArchivoNoEscrito(path, QStringLiteral("libxlsxwriter")));

    // Headers, formats and widths, column by column; one format object per distinct number format.
    std::vector<Column> columns(static_cast<std::size_t>(columnCount));
    QHash<QString, lxw_format*> formats;
    for (int c = 0; c < columnCount; ++c) {
        const platform::Field& field = ds.FieldByName(Campos.at(c));
        Column& column = columns[std::size_t(c)];
        column.field = &field;
        // Text mode treats each column as text, whatever its field type, and leaves it without a
        // format.
        column.kind = Mode == CellMode::Text ? Column::Kind::Text : kindOf(field.DataType());
        const QString code = Mode == CellMode::Text ? QString() : formatoNumero(field);
        if (!code.isEmpty()) {
            // The reference points into the hash, where a new code starts as null; storing the
            // format through it makes later columns with the same code share it. Three integer
            // columns use one "0" format.
            lxw_format*& format = formats[code];
            if (format == nullptr) {
                format = workbook_add_format(book.get());
                format_set_num_format(format, code.toUtf8().constData());
            }
            column.format = format;
        }
        // Room for the declared length plus one. Only widths above 30 are set: a size of 40 gives
        // 41, while a size of 29 gives 30 and keeps the default width.
        const int dataSize = isText(field.DataType()) ? field.Size() + 1 : 8;
        if (Mode == CellMode::Typed && dataSize > 30)
            check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), dataSize, nullptr));
        check(worksheet_write_string(sheet, 0, lxw_col_t(c), field.DisplayLabel().toUtf8().constData(),
                                     nullptr));
    }

    ExportRun run(ds);
    ds.First();
    qint64 row = 0;
    QByteArray utf8;
    while (!ds.Eof()) {
        // Row 0 is the header, so the first record gets row 1. With a limit of 5 rows, records
        // take rows 1 to 4; a fifth makes 5 + 1 > 5 and ends the export without a file.
        ++row;
        // The header takes the first row: a sheet of N rows holds N - 1 records.
        if (row + 1 > FRecExcelRestrictions.MaxNumRows)
            throw platform::Exception(msg::exportMaxRegistros());
        for (int c = 0; c < columnCount; ++c) {
            const Column& column = columns[std::size_t(c)];
            const platform::Field& field = *column.field;
            // A null leaves its cell empty, for numbers too; TVAccessExport writes 0 for a null
            // real number.
            if (field.IsNull())
                continue;
            const auto r = lxw_row_t(row);
            const auto col = lxw_col_t(c);
            switch (column.kind) {
            case Column::Kind::Text:
                utf8 =
                    (Mode == CellMode::Text ? textoCelda(field) : field.Text().trimmed().left(kMaxCellText))
                        .toUtf8();
                // Text that is empty after trimming leaves the cell unwritten.
                if (!utf8.isEmpty())
                    check(worksheet_write_string(sheet, r, col, utf8.constData(), column.format));
                break;
            case Column::Kind::Memo:
                utf8 = memoText(field).toUtf8();
                if (!utf8.isEmpty())
                    check(worksheet_write_string(sheet, r, col, utf8.constData(), column.format));
                break;
            case Column::Kind::Number:
                // The full value is stored and the column's format alone decides what is shown, so
                // the sheet can calculate with unrounded numbers.
                check(worksheet_write_number(sheet, r, col, field.AsFloat(), column.format));
                break;
            case Column::Kind::Date:
                // The dataset's date value counts days from 1899-12-30, as Excel's serial dates do.
                check(worksheet_write_number(sheet, r, col, field.AsDateTime().value(), column.format));
                break;
            case Column::Kind::Boolean:
                check(worksheet_write_boolean(sheet, r, col, field.AsBoolean() ? 1 : 0, column.format));
                break;
            case Column::Kind::Other:
                // Unlike the text and memo cases, this text is cut but not trimmed.
                utf8 = field.Text().left(kMaxCellText).toUtf8();
                if (!utf8.isEmpty())
                    check(worksheet_write_string(sheet, r, col, utf8.constData(), column.format));
                break;
            }
        }
        // The exception unwinds through book, which is freed without writing, and skips the commit
        // in ExportDataSet.
        if (!wait.pump())
            throw platform::EAbort();
        ds.Next();
    }
    // The .xlsx file is assembled and zipped only here, so a full disk may show up this late. No
    // pump() runs meanwhile, so Cancel gets no answer during this step.
    book.close(path);
}

} // namespace controls
