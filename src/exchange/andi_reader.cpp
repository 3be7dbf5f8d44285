// ANDI/AIA chromatography files: netCDF with the detector signal in ordinate_values and the time
// base in actual_sampling_interval and actual_delay_time (or one time per point in
// raw_data_retention), the sample's description in global attributes.
#include "exchange/trace.h"

#include "common/file_replace.h"
#include "common/io_error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <netcdf.h>

#include <cmath>
#include <memory>

namespace ze6r {

namespace {

QString tr8(const char* text) { return QString::fromUtf8(text); }

// Closes the file on every way out of the reader.
struct NcFile {
    int id = -1;
    ~NcFile()
    {
        if (id >= 0) nc_close(id);
    }
};

// Texts of older files are often Latin-1 rather than UTF-8.
QString decodeText(const QByteArray& bytes)
{
    // Padding goes before decoding, so that it counts neither as text nor as a decoding fault.
    QByteArray b = bytes;
    while (!b.isEmpty() && (b.back() == '\0' || b.back() == ' ')) b.chop(1);
    // Stateless makes a sequence cut short at the end an error instead of waiting for more bytes.
    // A lone final byte E9 is therefore refused as UTF-8 and read as Latin-1 "é".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on conversion to QString, so hasError is meaningful only after this
    // assignment.
    const QString text = utf8(b);
    if (!utf8.hasError()) return text.trimmed();
    return QString::fromLatin1(b).trimmed();
}

// A text attribute of the variable (NC_GLOBAL for the file); "" when absent or not text.
QString textAttribute(int nc, int var, const char* name)
{
    nc_type type = 0;
    size_t len = 0;
    if (nc_inq_att(nc, var, name, &type, &len) != NC_NOERR) return QString();
    if (type == NC_CHAR) {
        // The stored length need not include a closing NUL, so the buffer is sized by it and not
        // treated as a C string.
        QByteArray bytes(static_cast<qsizetype>(len), '\0');
        if (len > 0 && nc_get_att_text(nc, var, name, bytes.data()) != NC_NOERR) return QString();
        return decodeText(bytes);
    }
    if (type == NC_STRING && len >= 1) {
        std::vector<char*> strings(len, nullptr);
        if (nc_get_att_string(nc, var, name, strings.data()) != NC_NOERR) return QString();
        // Only the first string is used. It is copied before nc_free_string releases the memory
        // that the library allocated for the array.
        const QString text = strings[0] ? decodeText(QByteArray(strings[0])) : QString();
        nc_free_string(len, strings.data());
        return text;
    }
    return QString();
}

// A number given as a scalar variable or, failing that, as an attribute of the file.
std::optional<double> numberOf(int nc, const char* name)
{
    // A variable that exists but cannot be read, or is not finite, ends the search: the attribute
    // of the same name is tried only when there is no such variable.
    int var = 0;
    double v = 0;
    if (nc_inq_varid(nc, name, &var) == NC_NOERR) {
        int dims = 0;
        nc_inq_varndims(nc, var, &dims);
        // Zero indexes for the largest possible number of dimensions, so the same call reads a
        // scalar or the first element of an array.
        size_t first[NC_MAX_VAR_DIMS] = {};
        if (nc_get_var1_double(nc, var, first, &v) == NC_NOERR && std::isfinite(v)) return v;
        return std::nullopt;
    }
    nc_type type = 0;
    size_t len = 0;
    if (nc_inq_att(nc, NC_GLOBAL, name, &type, &len) != NC_NOERR || len < 1) return std::nullopt;
    if (type == NC_CHAR) {
        bool ok = false;
        v = textAttribute(nc, NC_GLOBAL, name).toDouble(&ok);
        return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    // The library writes all len values, so the buffer must hold them although only the first is
    // returned.
    std::vector<double> values(len);
    if (nc_get_att_double(nc, NC_GLOBAL, name, values.data()) != NC_NOERR || !std::isfinite(values[0]))
        return std::nullopt;
    return values[0];
}

// Unlike numberOf, this looks at one variable's own attributes and refuses text. The value may be
// NaN: as a fill value it then equals nothing, and NaN points stay NaN through the scaling anyway.
std::optional<double> numericAttribute(int nc, int var, const char* name)
{
    nc_type type = 0;
    size_t len = 0;
    if (nc_inq_att(nc, var, name, &type, &len) != NC_NOERR || len < 1 || type == NC_CHAR || type == NC_STRING)
        return std::nullopt;
    std::vector<double> values(len);
    if (nc_get_att_double(nc, var, name, values.data()) != NC_NOERR) return std::nullopt;
    return values[0];
}

// A one-dimensional variable read as doubles; empty optional when the file has no such variable.
std::optional<std::vector<double>> vectorOf(int nc, const char* name, const QString& path)
{
    // An existing variable of length 0 gives an empty vector, not an empty optional, so callers
    // can tell the two apart. More or fewer dimensions than one is an ImportError.
    int var = 0;
    if (nc_inq_varid(nc, name, &var) != NC_NOERR) return std::nullopt;
    int dims = 0;
    nc_inq_varndims(nc, var, &dims);
    if (dims != 1)
        throw ImportError(path, tr8("переменная ") + QString::fromLatin1(name) + tr8(" не одномерна (измерений: ") +
                                    QString::number(dims) + QLatin1Char(')'));
    int dim = 0;
    size_t len = 0;
    nc_inq_vardimid(nc, var, &dim);
    nc_inq_dimlen(nc, dim, &len);
    std::vector<double> values(len);
    if (len > 0) {
        // NC_ERANGE is tolerated because it reports single values that did not fit, not a failed
        // read.
        const int status = nc_get_var_double(nc, var, values.data());
        if (status != NC_NOERR && status != NC_ERANGE)
            throw IoError(path, QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromUtf8(nc_strerror(status)));
    }
    // Values stored packed, and values marked as missing.
    const auto fill = numericAttribute(nc, var, "_FillValue");
    const auto missing = numericAttribute(nc, var, "missing_value");
    // Without these attributes the values pass unchanged. A stored 200 with scale_factor 0.5 and
    // add_offset 10 becomes 110.
    const double scale = numericAttribute(nc, var, "scale_factor").value_or(1.0);
    const double offset = numericAttribute(nc, var, "add_offset").value_or(0.0);
    for (double& v : values) {
        // The markers are compared before scaling because they are given in stored units. The
        // magnitude limit also catches netCDF's default fill for floating-point data when no
        // attribute names it. Such points become NaN and are not removed, so the later points keep
        // their place in time.
        if ((fill && v == *fill) || (missing && v == *missing) || std::fabs(v) >= 9.9e36) v = std::nan("");
        else v = v * scale + offset;
    }
    return values;
}

// The ANDI date: YYYYMMDDhhmmss followed by the zone offset ±hhmm.
QDateTime andiDate(const QString& stamp)
{
    // The zone offset is dropped and the clock time is kept as written. In a stamp without seconds
    // the first 14 characters run into the offset, the first parse fails and the 12-character form
    // is tried. If that fails too, the result is an invalid QDateTime.
    const QString digits = stamp.left(14);
    QDateTime t = QDateTime::fromString(digits, QStringLiteral("yyyyMMddHHmmss"));
    if (!t.isValid()) t = QDateTime::fromString(stamp.left(12), QStringLiteral("yyyyMMddHHmm"));
    return t;
}

}  // namespace

// The exception carries two texts: what() has the bare path and cause in UTF-8, message_ the full
// sentence shown to the user.
ImportError::ImportError(const QString& file, const QString& cause)
    : std::runtime_error((file + QStringLiteral(": ") + cause).toStdString()),
      message_(QStringLiteral("Файл ") + file + QStringLiteral(" не импортирован: ") + cause)
{
}

// Decides by the first bytes: three classic netCDF variants, or the HDF5 signature that netCDF-4
// files carry. A file that cannot be opened also gives false, so callers check for existence
// themselves.
bool isNetcdfFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(8);
    return head.startsWith("CDF\x01") || head.startsWith("CDF\x02") || head.startsWith("CDF\x05") ||
           head.startsWith("\x89HDF\r\n\x1a\n");
}

// Reads the signal first, then the time base, and throws if either is unusable. The descriptive
// fields after that are optional and stay empty when the file lacks them.
ImportedTrace readAndiFile(const QString& path)
{
    NcFile file;
    const QByteArray native = QFile::encodeName(path);
    const int status = nc_open(native.constData(), NC_NOWRITE, &file.id);
    if (status != NC_NOERR) {
        // Nothing was opened, so the destructor must find no id to close.
        file.id = -1;
        if (!QFile::exists(path)) throwIoError(path, tr8("файл не найден"));
        throw ImportError(path, tr8("не читается как netCDF: ") + QString::fromUtf8(nc_strerror(status)));
    }
    const int nc = file.id;

    ImportedTrace t;
    t.source = path;
    auto values = vectorOf(nc, "ordinate_values", path);
    if (!values) throw ImportError(path, tr8("нет переменной ordinate_values (сигнал детектора)"));
    t.values = std::move(*values);

    // A positive interval wins over the list of times. The list is still read first, so a
    // raw_data_retention that is not one-dimensional stops the import even when the interval would
    // do.
    const auto interval = numberOf(nc, "actual_sampling_interval");
    auto times = vectorOf(nc, "raw_data_retention", path);
    if (interval && *interval > 0) {
        t.intervalSec = *interval;
    } else if (times && !times->empty()) {
        // Each point needs its own time, so differing lengths are refused rather than cut to the
        // shorter.
        if (times->size() != t.values.size())
            throw ImportError(path, tr8("raw_data_retention: ") + QString::number(times->size()) +
                                        tr8(" значений времени на ") + QString::number(t.values.size()) + tr8(" точек"));
        t.times = std::move(*times);
        // Times are kept in seconds: 0.5 in a file whose unit starts with "min" becomes 30. Any
        // other unit, or none, leaves them as they are.
        if (textAttribute(nc, NC_GLOBAL, "retention_unit").startsWith(QLatin1String("min"), Qt::CaseInsensitive))
            for (double& x : t.times) x *= 60;
    } else if (interval) {
        throw ImportError(path, tr8("actual_sampling_interval равен ") + QString::number(*interval) +
                                    tr8(": нужен интервал больше нуля"));
    } else {
        throw ImportError(path, tr8("нет переменной actual_sampling_interval (интервал между точками) "
                                    "и нет raw_data_retention (времена точек)"));
    }
    t.firstTimeSec = numberOf(nc, "actual_delay_time").value_or(0.0);
    // With a time for each point, the first of them replaces the delay.
    if (!t.times.empty()) t.firstTimeSec = t.times.front();

    int var = 0;
    t.unit = textAttribute(nc, NC_GLOBAL, "detector_unit");
    // The file-wide unit goes first, the signal variable's own units attribute is the fallback.
    if (t.unit.isEmpty() && nc_inq_varid(nc, "ordinate_values", &var) == NC_NOERR)
        t.unit = textAttribute(nc, var, "units");
    t.sourceMaximum = numberOf(nc, "detector_maximum_value");
    t.sampleName = textAttribute(nc, NC_GLOBAL, "sample_name");
    t.sampleId = textAttribute(nc, NC_GLOBAL, "sample_id");
    t.injectionTime = andiDate(textAttribute(nc, NC_GLOBAL, "injection_date_time_stamp"));
    t.operatorName = textAttribute(nc, NC_GLOBAL, "operator_name");
    t.detectorName = textAttribute(nc, NC_GLOBAL, "detector_name");
    t.title = textAttribute(nc, NC_GLOBAL, "experiment_title");
    t.injectionVolume = numberOf(nc, "sample_injection_volume");
    return t;
}

ImportedTrace readTrace(const QString& path, const ImportOptions& options)
{
    // Checked here because isNetcdfFile answers false for a missing file, which would then go on
    // to the text reader.
    if (!QFile::exists(path)) throwIoError(path, QStringLiteral("файл не найден"));
    if (isNetcdfFile(path)) return readAndiFile(path);
    // A file named as an ANDI file that is none is not read as a table of numbers.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("cdf") || suffix == QLatin1String("nc"))
        throw ImportError(path, tr8("не файл netCDF: в начале нет его подписи (CDF или HDF5)"));
    return readTextTrace(path, options);
}

}  // namespace ze6r
