/*
 * Translates field types to and from their names and sorts them into the value families other
 * dataset code asks about. Both name lookups scan the same table, so a type and its name match in
 * either direction. The family tests depend on nothing but the enum value, and the wider families,
 * numeric and variable, are built from the narrower ones.
 */
#include "platform/dataset/tfieldtype.h"

namespace varnelo::dataset {

namespace {
struct TypeName {
    TFieldType type;
    const char* name;
};
// A new enumerator needs a row here, or it is named "unknown" and cannot be read back. Names must
// differ by more than case, as the first match wins.
constexpr TypeName kNames[] = {
    {ftUnknown, "unknown"},     {ftString, "string"},
    {ftFixedChar, "fixedchar"}, {ftWideString, "widestring"},
    {ftShortint, "shortint"},   {ftByte, "byte"},
    {ftSmallint, "smallint"},   {ftWord, "word"},
    {ftInteger, "integer"},     {ftAutoInc, "autoinc"},
    {ftLongWord, "longword"},   {ftLargeint, "largeint"},
    {ftBoolean, "boolean"},     {ftFloat, "float"},
    {ftCurrency, "currency"},   {ftBCD, "bcd"},
    {ftFMTBcd, "fmtbcd"},       {ftDate, "date"},
    {ftTime, "time"},           {ftDateTime, "datetime"},
    {ftBytes, "bytes"},         {ftVarBytes, "varbytes"},
    {ftMemo, "memo"},           {ftWideMemo, "widememo"},
    {ftBlob, "blob"},           {ftGraphic, "graphic"},
};
} // namespace

QString fieldTypeName(TFieldType type) {
    for (const TypeName& n : kNames) {
        if (n.type == type) {
            return QLatin1String(n.name);
        }
    }
    return QStringLiteral("unknown");
}

TFieldType fieldTypeFromName(const QString& name) {
    for (const TypeName& n : kNames) {
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            return n.type;
        }
    }
    // The name "unknown" and an unrecognised name both give ftUnknown; callers cannot tell them
    // apart.
    return ftUnknown;
}

bool isTextType(TFieldType t) {
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo || t == ftWideMemo;
}
bool isWideType(TFieldType t) {
    return t == ftWideString || t == ftWideMemo;
}
bool isBinaryType(TFieldType t) {
    return t == ftBytes || t == ftVarBytes || t == ftBlob || t == ftGraphic;
}
bool isBlobType(TFieldType t) {
    return t == ftMemo || t == ftWideMemo || t == ftBlob || t == ftGraphic;
}
bool isIntegerType(TFieldType t) {
    // Relies on the enum order: the integer types, ftAutoInc included, must stay contiguous, with
    // ftBoolean after them.
    return t >= ftShortint && t <= ftLargeint;
}
bool isDecimalType(TFieldType t) {
    return t == ftBCD || t == ftFMTBcd;
}
bool isNumericType(TFieldType t) {
    return isIntegerType(t) || t == ftFloat || t == ftCurrency || isDecimalType(t);
}
bool isDateTimeType(TFieldType t) {
    return t == ftDate || t == ftTime || t == ftDateTime;
}
bool isVariableType(TFieldType t) {
    return isTextType(t) || isBinaryType(t);
}

} // namespace varnelo::dataset
