#pragma once
// Fixed-size integer names and the status codes that host calls answer.
#include <cstdint>

namespace Adesk {
typedef int8_t Int8;
typedef int16_t Int16;
typedef int32_t Int32;
typedef int64_t Int64;
typedef uint8_t UInt8;
typedef uint16_t UInt16;
typedef uint32_t UInt32;
typedef uint64_t UInt64;
typedef bool Boolean;
constexpr bool kTrue = true;
constexpr bool kFalse = false;
}  // namespace Adesk

namespace Acad {
// 0 is success; every other value names what a host call refused.
enum ErrorStatus : int {
    eOk = 0,
    eNotImplementedYet = 1,
    eNotApplicable = 2,
    eInvalidInput = 3,
    eOutOfMemory = 6,
    eInvalidOpenState = 8,
    eNullObjectPointer = 15,
    eNullObjectId = 16,
    eNullEntityPointer = 20,
    eKeyNotFound = 22,
    eDuplicateKey = 23,
    eInvalidIndex = 24,
    eDuplicateRecordName = 45,
    eNotInDatabase = 52,
    eAlreadyInDb = 53,
    eWasErased = 60,
    eInvalidExtents = 73,
    eWasOpenForWrite = 80,
    eWasOpenForRead = 81,
    eNotOpenForWrite = 82,
    eWasNotOpenForWrite = 84,
    eAtMaxReaders = 85,
    eDegenerateGeometry = 100,
    eFileAccessErr = 110,
    eFileWriteError = 111,
    eBadDxfSequence = 120,
    eInvalidColor = 130,
    eInvalidLayer = 131,
    eGeneralModelingFailure = 140,
};
}  // namespace Acad

namespace AcDb {
enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };
enum AcDbDwgVersion { kDHL_CURRENT = 0, kDHL_1024 = 1024 };
// What a drawing's unit measures ($INSUNITS): the scale at which it is
// inserted into a drawing of other units. 0 to 20 as DXF R2010 keeps them,
// and the US survey units (21 to 24) of later releases.
enum UnitsValue {
    kUnitsUndefined = 0,
    kUnitsInches = 1,
    kUnitsFeet = 2,
    kUnitsMiles = 3,
    kUnitsMillimeters = 4,
    kUnitsCentimeters = 5,
    kUnitsMeters = 6,
    kUnitsKilometers = 7,
    kUnitsMicroinches = 8,
    kUnitsMils = 9,
    kUnitsYards = 10,
    kUnitsAngstroms = 11,
    kUnitsNanometers = 12,
    kUnitsMicrons = 13,
    kUnitsDecimeters = 14,
    kUnitsDekameters = 15,
    kUnitsHectometers = 16,
    kUnitsGigameters = 17,
    kUnitsAstronomical = 18,
    kUnitsLightYears = 19,
    kUnitsParsecs = 20,
    kUnitsUSSurveyFeet = 21,
    kUnitsUSSurveyInch = 22,
    kUnitsUSSurveyYard = 23,
    kUnitsUSSurveyMile = 24,
    kUnitsMax = kUnitsUSSurveyMile,
};
}  // namespace AcDb
