// The DXF filer of custom classes: what an object's dxfOutFields writes and its dxfInFields
// reads back, as groups of the drawing file (after the entity's common groups).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "arx/AcDb.h"

class AcDbDxfFiler {
public:
    enum FilerType { kFileFiler = 0, kCopyFiler = 1 };
    // One group: the code and its value as the file holds it.
    struct Group {
        int code;
        std::string text;
    };
    using Resolver = std::function<AcDbObjectId(const std::string& handle)>;

    AcDbDxfFiler() = default;  // for writing
    // For reading the groups; handles are turned into ids by the resolver.
    AcDbDxfFiler(std::vector<Group> groups, Resolver resolve) : m_groups(std::move(groups)), m_resolve(std::move(resolve)) {}

    FilerType filerType() const { return kFileFiler; }
    // The ANSI code page the file being read names ("ANSI_936"): what single-byte texts inside
    // a module's own data (binary chunks) are written in.
    const std::string& codePage() const { return m_codePage; }
    void setCodePage(const std::string& name) { m_codePage = name; }
    Acad::ErrorStatus filerStatus() const { return m_status; }
    void resetFilerStatus() { m_status = Acad::eOk; m_error.clear(); }
    // A reader's own failure: the status, and a message (printf form) the host shows with it.
    void setError(Acad::ErrorStatus es, const char* format, ...) __attribute__((format(printf, 3, 4)));
    const std::string& errorMessage() const { return m_error; }
    const std::vector<Group>& groups() const { return m_groups; }

    // ---- writing ----
    Acad::ErrorStatus writeItem(int code, const ACHAR* s) { return writeString(code, s ? s : ""); }
    Acad::ErrorStatus writeString(int code, const std::string& s);
    Acad::ErrorStatus writeInt8(int code, int v) { return writeInteger(code, v); }
    Acad::ErrorStatus writeInt16(int code, int v) { return writeInteger(code, v); }
    Acad::ErrorStatus writeInt32(int code, long v) { return writeInteger(code, v); }
    Acad::ErrorStatus writeUInt16(int code, unsigned v) { return writeInteger(code, v); }
    Acad::ErrorStatus writeUInt32(int code, unsigned long v) { return writeInteger(code, (long long)v); }
    Acad::ErrorStatus writeBool(int code, bool v) { return writeInteger(code, v ? 1 : 0); }
    Acad::ErrorStatus writeInteger(int code, long long v);
    Acad::ErrorStatus writeDouble(int code, double v, int precision = -1);
    // X under the code, Y under code + 10, Z under code + 20.
    Acad::ErrorStatus writePoint3d(int code, const AcGePoint3d& p, int precision = -1);
    Acad::ErrorStatus writePoint2d(int code, const AcGePoint2d& p, int precision = -1);
    Acad::ErrorStatus writeVector3d(int code, const AcGeVector3d& v, int precision = -1);
    Acad::ErrorStatus writeObjectId(int code, const AcDbObjectId& id);
    // In groups of at most 127 bytes under the same code, as hexadecimal text.
    Acad::ErrorStatus writeBinaryChunk(int code, const std::string& bytes);

    // ---- reading: each takes the next group ----
    bool atEOF() const { return m_next >= m_groups.size(); }
    // True, with the marker taken, when the next group is the subclass marker of that name.
    bool atSubclassData(const ACHAR* name);
    // The next group as a result buffer (restype = its code); strings stay the filer's until
    // the next read. eInvalidDxfCode past the end or for a value its code cannot hold.
    Acad::ErrorStatus readResBuf(resbuf* rb);
    Acad::ErrorStatus readItem(resbuf* rb) { return readResBuf(rb); }
    void pushBackItem();
    Acad::ErrorStatus readString(std::string* s);
    Acad::ErrorStatus readInt16(Adesk::Int16* v);
    Acad::ErrorStatus readInt32(Adesk::Int32* v);
    Acad::ErrorStatus readBool(bool* v);
    Acad::ErrorStatus readDouble(double* v);
    Acad::ErrorStatus readPoint3d(AcGePoint3d* p);
    Acad::ErrorStatus readObjectId(AcDbObjectId* id);
    // Joins the following groups of the same code.
    Acad::ErrorStatus readBinaryChunk(std::string* bytes);
    // The code of the group last read.
    int lastCode() const { return m_lastCode; }

private:
    const Group* take();
    std::vector<Group> m_groups;
    Resolver m_resolve;
    std::string m_codePage = "ANSI_936";
    size_t m_next = 0, m_lastStart = 0;
    int m_lastCode = 0;
    std::string m_string;  // what the last string result buffer points to
    Acad::ErrorStatus m_status = Acad::eOk;
    std::string m_error;
};
