#include "personnel/personnelexport.h"

#include "core/exportfile.h"

namespace PersonnelExport {

const std::array<Column, kColumnCount>& columns() {
    static const std::array<Column, kColumnCount> list{{
        {"ClockNo", "ClockNo", "txtClockNo"},
        {"Surname", "Surname", "txtSurname"},
        {"FirstNames", "FirstNames", "txtFirstNames"},
        {"Title", "Title", "txtTitle"},
        {"M/F", "MaleFemale", "txtMaleFemale"},
        {"Addr1", "Address1", "txtAddress1"},
        {"Addr2", "Address2", "txtAddress2"},
        {"Addr3", "Address3", "txtAddress3"},
        {"Addr4", "Address4", "txtAddress4"},
        {"PostCode", "PostCode", "txtPostCode"},
        {"TelNo", "TelephoneNo", "txtTelephone"},
        {"EMail", "EMail", "txtEMail"},
        {"NI Number", "NINumber", "txtNINumber"},
        {"DOB", "DateOfBirth", "txtDOB"},
        {"Department", "Department", "txtDepartment"},
        {"Pay Period", "PayPeriod", "txtPayPeriod"},
        {"Rate \xa3", "RatePerHour", "txtHourlyRate"},
        {"Mon", "HrsMon", "txtMon"},
        {"Tue", "HrsTues", "txtTue"},
        {"Wed", "HrsWeds", "txtWed"},
        {"Thu", "HrsThurs", "txtThu"},
        {"Fri", "HrsFri", "txtFri"},
        {"Sat", "HrsSat", "txtSat"},
        {"Sun", "HrsSun", "txtSun"},
        {"Job Title", "JobTitle", "txtJobTitle"},
        {"Comments", "Comments", "txtComments"},
        {"Start Date", "StartDate", "txtStartDate"},
        {"Start Code", "StartCode", "txtStartCode"},
        {"Leaving Date", "LeavingDate", "txtLeavingDate"},
        {"Leaving Code", "LeaveCode", "txtLeavingCode"},
        {"Next of Kin", "NextOfKin", "txtNextOfKin"},
    }};
    return list;
}

QString headerLine() {
    QString line;
    for (const Column& column : columns())
        line += QString::fromLatin1(column.header) + QLatin1Char('\t');
    return line;
}

QString dataLine(const QStringList& values) {
    QStringList cleaned;
    cleaned.reserve(values.size());
    for (const QString& value : values)
        cleaned << ExportFile::value(value);
    return cleaned.join(QLatin1Char('\t'));
}

} // namespace PersonnelExport
