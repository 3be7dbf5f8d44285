/*
 * Turns a filled-in description of a run into a netCDF file on disk. A test changes the few fields
 * it is about and hands the structure to the writer, which first declares the attributes, the one
 * point dimension and the variables, and only then stores the numbers. A string left empty or an
 * optional field reset produces no attribute or variable, so a reader can be tried on an
 * incomplete export.
 */
#pragma once
// ANDI/AIA chromatography files written by the tests themselves through libnetcdf: the variables
// and attributes an instrument's export holds, each one optional so that a test can leave one out.
#include <QString>

#include <netcdf.h>

#include <optional>
#include <string>
#include <vector>

namespace ze6r::testing {

struct AndiContent {
    std::vector<float> values;
    bool withOrdinate = true;
    std::optional<float> interval = 0.2f;   // actual_sampling_interval, s
    std::optional<float> delay = 0.0f;      // actual_delay_time, s
    std::vector<float> retention;           // raw_data_retention, when not empty
    std::string unit = "uV";                // detector_unit; "" leaves it out
    std::string sampleName = "Бензин АИ-95 партия 7";
    std::string sampleId;
    std::string injectionStamp = "20250314102233+0300";
    std::string detectorName = "FID1A";
    std::optional<float> injectionVolume;
    std::optional<float> detectorMaximum;
};

// Writes the file; returns false when libnetcdf refused a step.
[[nodiscard]] inline bool writeAndi(const QString& path, const AndiContent& s)
{
    int nc = 0;
    const QByteArray name = path.toLocal8Bit();
    if (nc_create(name.constData(), NC_CLOBBER, &nc) != NC_NOERR) return false;
    bool ok = true;
    // A failed step turns ok false for good, yet the later steps still run, so nc_close is reached
    // and the handle given back.
    auto check = [&](int status) { ok = ok && status == NC_NOERR; };
    auto text = [&](const char* att, const std::string& v) {
        if (!v.empty()) check(nc_put_att_text(nc, NC_GLOBAL, att, v.size(), v.c_str()));
    };
    text("aia_template_revision", "1.0");
    text("dataset_completeness", "C1+C2");
    text("detector_unit", s.unit);
    text("sample_name", s.sampleName);
    text("sample_id", s.sampleId);
    text("injection_date_time_stamp", s.injectionStamp);
    text("detector_name", s.detectorName);
    text("retention_unit", "Seconds");
    if (s.injectionVolume) check(nc_put_att_float(nc, NC_GLOBAL, "sample_injection_volume", NC_FLOAT, 1, &*s.injectionVolume));
    int dim = 0;
    // With empty values the length passed is 0, which is NC_UNLIMITED: the dimension is then a
    // record dimension without records.
    check(nc_def_dim(nc, "point_number", s.values.size(), &dim));
    // -1 means not defined; netCDF numbers variables from 0, so the >= 0 tests below pick out
    // those that got an id.
    int ordinate = -1, interval = -1, delay = -1, retention = -1, maximum = -1;
    if (s.withOrdinate) check(nc_def_var(nc, "ordinate_values", NC_FLOAT, 1, &dim, &ordinate));
    if (s.interval) check(nc_def_var(nc, "actual_sampling_interval", NC_FLOAT, 0, nullptr, &interval));
    if (s.delay) check(nc_def_var(nc, "actual_delay_time", NC_FLOAT, 0, nullptr, &delay));
    if (!s.retention.empty()) check(nc_def_var(nc, "raw_data_retention", NC_FLOAT, 1, &dim, &retention));
    if (s.detectorMaximum) check(nc_def_var(nc, "detector_maximum_value", NC_FLOAT, 0, nullptr, &maximum));
    check(nc_enddef(nc));
    if (ordinate >= 0 && !s.values.empty()) check(nc_put_var_float(nc, ordinate, s.values.data()));
    if (interval >= 0) check(nc_put_var_float(nc, interval, &*s.interval));
    if (delay >= 0) check(nc_put_var_float(nc, delay, &*s.delay));
    // The library reads as many floats as point_number is long, so retention needs at least as
    // many elements as values.
    if (retention >= 0) check(nc_put_var_float(nc, retention, s.retention.data()));
    if (maximum >= 0) check(nc_put_var_float(nc, maximum, &*s.detectorMaximum));
    check(nc_close(nc));
    return ok;
}

}  // namespace ze6r::testing
