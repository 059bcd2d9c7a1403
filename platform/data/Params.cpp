/*
 * Keeps an owned, ordered list of statement parameters and finds their names by scanning the SQL
 * text. parseSql takes the names from namesInSql and rebuilds the list around them; toParamList
 * then copies the list into its wire form, and assignValues brings values back by name. Lookup,
 * scan and re-parse all ignore letter case, so :Id and :ID are one parameter.
 */
#include "platform/data/Params.h"

#include "platform/data/Exceptions.h"
#include "platform/data/Messages.h"

namespace platform {

Params::Params(const Params& other) {
    *this = other;
}

Params& Params::operator=(const Params& other) {
    if (this == &other)
        return *this;
    // Each Param is cloned, so the two lists change independently afterwards. Without the
    // self-test above, clear() would empty the very list about to be copied.
    items_.clear();
    for (const auto& p : other.items_)
        items_.push_back(std::make_unique<Param>(*p));
    return *this;
}

Param* Params::FindParam(const QString& name) const {
    for (const auto& p : items_) {
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

Param& Params::ParamByName(const QString& name) const {
    Param* p = FindParam(name);
    if (!p)
        throw EDatabaseError(msg::paramNotFound(name));
    return *p;
}

Param& Params::CreateParam(FieldType type, const QString& name, ParamDirection direction) {
    // An existing parameter comes back as it is; the type and direction passed here are then
    // ignored.
    if (Param* existing = FindParam(name))
        return *existing;
    auto p = std::make_unique<Param>(name);
    p->setDataType(type);
    p->setParamType(direction);
    items_.push_back(std::move(p));
    return *items_.back();
}

QStringList Params::namesInSql(const QString& sql) {
    QStringList names;
    const int n = int(sql.size());
    auto isNameStart = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // An unclosed quote swallows the rest of the text, so no name after it is found.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or identifier: a doubled quote stays inside.
            for (++i; i < n; ++i) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            // Stops on the closing '/', which the loop's own ++i steps over; an unclosed comment
            // ends the scan.
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c != QLatin1Char(':'))
            continue;
        if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            ++i; // "::" is a literal colon (a cast), not a parameter
            continue;
        }
        if (i + 1 >= n || !isNameStart(sql[i + 1]))
            continue;
        // In "a=:id)" the colon is at 2 and j stops at 5, so the name is the two characters from
        // 3; i becomes 4 and the loop goes on at the ')'.
        int j = i + 1;
        while (j < n && isNameChar(sql[j]))
            ++j;
        const QString name = sql.mid(i + 1, j - i - 1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
        i = j - 1;
    }
    return names;
}

void Params::parseSql(const QString& sql) {
    // Matches are moved out of old and leave a null behind, hence the test of p below. What
    // remains in old is destroyed on return. A kept parameter also keeps its earlier spelling of
    // the name.
    std::vector<std::unique_ptr<Param>> old = std::move(items_);
    items_.clear();
    for (const QString& name : namesInSql(sql)) {
        std::unique_ptr<Param> kept;
        for (auto& p : old) {
            if (p && p->Name().compare(name, Qt::CaseInsensitive) == 0) {
                kept = std::move(p);
                break;
            }
        }
        items_.push_back(kept ? std::move(kept) : std::make_unique<Param>(name));
    }
}

ParamList Params::toParamList() const {
    ParamList list;
    list.reserve(int(items_.size()));
    for (const auto& p : items_)
        list.append(p->toParamValue());
    return list;
}

void Params::assignValues(const ParamList& values) {
    for (const ParamValue& v : values) {
        // Values whose name has no parameter here are skipped.
        if (Param* p = FindParam(v.name))
            p->setValue(v.value);
    }
}

} // namespace platform
