/*
 * Turns a filter text into a tree of nodes and tests dataset records against it. parse() runs a
 * recursive-descent parser that looks one token ahead, with a method for each precedence level, so
 * the shape of the tree settles what binds tighter. bind() then stores in the field references
 * pointers to the dataset's fields. evaluate() walks the tree for one record, so it must come
 * after bind(). The pointers are not owned: the fields must live as long as the expression is
 * evaluated.
 */
#include "platform/data/FilterExpression.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetInternals.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Messages.h"
#include "platform/data/ValueConvert.h"

namespace platform {

// One step of the expression. Or, And and Compare use both children, Not and IsNull only left, and
// Literal and FieldRef are leaves; the evaluator dereferences children by this rule without
// checking them.
struct FilterExpression::Node {
    enum Kind { Or, And, Not, Compare, IsNull, Literal, FieldRef } kind = Literal;
    enum Op { Eq, Ne, Lt, Gt, Le, Ge } op = Eq;
    bool negated = false; // IS NOT NULL
    QVariant literal;     // Literal (Null for NULL)
    QString fieldName;    // FieldRef
    const Field* field = nullptr;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
};

namespace {

using Node = FilterExpression::Node;

// The token the parser is looking at. For an Ident, a valid value marks a name written in
// brackets.
struct Token {
    enum Kind { End, Ident, String, Number, Op, LParen, RParen } kind = End;
    QString text;
    QVariant value;
};

class Parser {
public:
    // Keeps a reference, so the text must outlive the parser. The first token is read here because
    // the parse methods expect token_ to hold the next unread token.
    explicit Parser(const QString& text) : text_(text) { advance(); }

    std::unique_ptr<Node> parseAll() {
        auto node = parseOr();
        // Text left over after a complete condition is an error: in "A = 1 B" the tree for A = 1
        // is done and B is reported.
        if (token_.kind != Token::End)
            fail(QStringLiteral("texto inesperado '%1'").arg(token_.text));
        return node;
    }

private:
    [[noreturn]] void fail(const QString& detail) const { throw EDatabaseError(msg::badFilter(detail)); }

    bool isKeyword(const char* word) const {
        return token_.kind == Token::Ident &&
               token_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // Replaces token_ with the next token and leaves pos_ just after it. At the end of the text
    // the token is End, however often this is called.
    void advance() {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
        token_ = Token{};
        if (pos_ >= text_.size())
            return;
        const QChar c = text_[pos_];
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            token_.kind = c == QLatin1Char('(') ? Token::LParen : Token::RParen;
            token_.text = c;
            ++pos_;
            return;
        }
        if (c == QLatin1Char('\'')) {
            QString value;
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size())
                    fail(QStringLiteral("falta la comilla de cierre"));
                if (text_[pos_] == QLatin1Char('\'')) {
                    // A doubled quote is one quote inside the text: 'a''b' gives a'b. A single one
                    // ends it.
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                value += text_[pos_++];
            }
            token_.kind = Token::String;
            token_.text = value;
            token_.value = value;
            return;
        }
        if (c == QLatin1Char('[')) {
            // The first ']' ends the name, so a name cannot contain one. Spaces just inside the
            // brackets are dropped.
            const int close = text_.indexOf(QLatin1Char(']'), pos_);
            if (close < 0)
                fail(QStringLiteral("falta ']'"));
            token_.kind = Token::Ident;
            token_.text = text_.mid(pos_ + 1, close - pos_ - 1).trimmed();
            // parseOperand only checks that value is valid and does not read this text. The mark
            // makes [NULL] or [TRUE] a field name there, not a literal.
            token_.value = QStringLiteral("[field]");
            pos_ = close + 1;
            return;
        }
        // A sign belongs to the number only when a digit follows at once: "-5" is one token, while
        // "- 5" ends in the unexpected character error.
        const bool signedNumber = (c == QLatin1Char('-') || c == QLatin1Char('+')) &&
                                  pos_ + 1 < text_.size() && text_[pos_ + 1].isDigit();
        if (c.isDigit() || signedNumber ||
            (c == QLatin1Char('.') && pos_ + 1 < text_.size() && text_[pos_ + 1].isDigit())) {
            const int start = pos_++;
            while (pos_ < text_.size() && (text_[pos_].isDigit() || text_[pos_] == QLatin1Char('.')))
                ++pos_;
            const QString number = text_.mid(start, pos_ - start);
            token_.kind = Token::Number;
            token_.text = number;
            qlonglong n = 0;
            double d = 0;
            // Whole numbers are tried first, so 12 is kept as a qlonglong and 12.5 as a double.
            // Digits that parseInteger refuses still get a try as a double.
            if (!number.contains(QLatin1Char('.')) && ValueConvert::parseInteger(number, n))
                token_.value = n;
            else if (ValueConvert::parseFloat(number, d))
                token_.value = d;
            else
                fail(QStringLiteral("número no válido '%1'").arg(number));
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = pos_++;
            while (pos_ < text_.size() && (text_[pos_].isLetterOrNumber() || text_[pos_] == QLatin1Char('_')))
                ++pos_;
            token_.kind = Token::Ident;
            token_.text = text_.mid(start, pos_ - start);
            return;
        }
        // Two-character operators come first because the first match wins; with "<" ahead of "<=",
        // "A<=5" would split into "<" and a stray "=".
        static const char* const ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
        for (const char* op : ops) {
            const QLatin1String o(op);
            if (QStringView(text_).mid(pos_).startsWith(o)) {
                token_.kind = Token::Op;
                token_.text = o;
                pos_ += int(o.size());
                return;
            }
        }
        fail(QStringLiteral("carácter inesperado '%1'").arg(c));
    }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // OR binds loosest: "A OR B AND C" becomes A OR (B AND C), since each side is read by
    // parseAnd. The loop groups from the left, so "A OR B OR C" is (A OR B) OR C.
    std::unique_ptr<Node> parseOr() {
        auto node = parseAnd();
        while (isKeyword("OR")) {
            advance();
            node = binary(Node::Or, std::move(node), parseAnd());
        }
        return node;
    }

    std::unique_ptr<Node> parseAnd() {
        auto node = parseNot();
        while (isKeyword("AND")) {
            advance();
            node = binary(Node::And, std::move(node), parseNot());
        }
        return node;
    }

    // Calls itself, so NOT may be repeated. It covers one whole comparison but stops before AND:
    // "NOT A = 1 AND B = 2" is (NOT A = 1) AND B = 2.
    std::unique_ptr<Node> parseNot() {
        if (isKeyword("NOT")) {
            advance();
            return binary(Node::Not, parseNot(), nullptr);
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison() {
        // Parentheses hold a whole condition, not an operand: the method returns right after ")",
        // so in "(A) = 1" the "=" is left over and parseAll rejects it.
        if (token_.kind == Token::LParen) {
            advance();
            auto inner = parseOr();
            if (token_.kind != Token::RParen)
                fail(QStringLiteral("falta ')'"));
            advance();
            return inner;
        }
        auto left = parseOperand();
        if (isKeyword("IS")) {
            advance();
            bool negated = false;
            if (isKeyword("NOT")) {
                negated = true;
                advance();
            }
            if (!isKeyword("NULL"))
                fail(QStringLiteral("se esperaba NULL después de IS"));
            advance();
            auto n = binary(Node::IsNull, std::move(left), nullptr);
            n->negated = negated;
            return n;
        }
        if (token_.kind != Token::Op)
            return left; // a bare operand: a Boolean field or literal
        // Copied because advance() and parseOperand() replace the token before the operator is
        // looked at.
        const QString op = token_.text;
        advance();
        auto n = binary(Node::Compare, std::move(left), parseOperand());
        if (op == QLatin1String("="))
            n->op = Node::Eq;
        else if (op == QLatin1String("<>") || op == QLatin1String("!="))
            n->op = Node::Ne;
        else if (op == QLatin1String("<"))
            n->op = Node::Lt;
        else if (op == QLatin1String(">"))
            n->op = Node::Gt;
        else if (op == QLatin1String("<="))
            n->op = Node::Le;
        else
            n->op = Node::Ge;
        return n;
    }

    // Reads one value or field name and moves past it. The token must be used before advance(),
    // which replaces it.
    std::unique_ptr<Node> parseOperand() {
        auto n = std::make_unique<Node>();
        switch (token_.kind) {
        case Token::String:
        case Token::Number:
            n->kind = Node::Literal;
            n->literal = token_.value;
            advance();
            return n;
        case Token::Ident:
            if (!token_.value.isValid() && isKeyword("NULL")) {
                n->kind = Node::Literal;
                n->literal = nullValue();
            } else if (!token_.value.isValid() && (isKeyword("TRUE") || isKeyword("FALSE"))) {
                n->kind = Node::Literal;
                n->literal = isKeyword("TRUE");
            } else if (!token_.value.isValid() && (isKeyword("AND") || isKeyword("OR") || isKeyword("NOT"))) {
                fail(QStringLiteral("falta un operando antes de '%1'").arg(token_.text));
            } else {
                n->kind = Node::FieldRef;
                n->fieldName = token_.text;
            }
            advance();
            return n;
        case Token::End:
            fail(QStringLiteral("la expresión está incompleta"));
        default:
            fail(QStringLiteral("texto inesperado '%1'").arg(token_.text));
        }
    }

    const QString& text_;
    int pos_ = 0;
    Token token_;
};

void bindNode(Node* node, DataSet& dataSet) {
    if (!node)
        return;
    if (node->kind == Node::FieldRef)
        node->field = &dataSet.FieldByName(node->fieldName);
    bindNode(node->left.get(), dataSet);
    bindNode(node->right.get(), dataSet);
}

} // namespace

// Defined here, where Node is complete: the header only declares Node, and unique_ptr needs the
// full type to delete it.
FilterExpression::~FilterExpression() = default;

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString& text) {
    std::unique_ptr<FilterExpression> expr(new FilterExpression);
    // A blank text leaves root_ empty, which evaluate() takes as accepting the record; the parser
    // itself would report an incomplete expression.
    if (text.trimmed().isEmpty())
        return expr;
    Parser parser(text);
    expr->root_ = parser.parseAll();
    return expr;
}

void FilterExpression::bind(DataSet& dataSet) {
    bindNode(root_.get(), dataSet);
}

namespace {

QVariant operandValue(DataSet& dataSet, DataRecord& record, const Node& node,
                      QVariant (*read)(DataSet&, DataRecord&, const Field&)) {
    if (node.kind == Node::FieldRef && node.field)
        return read(dataSet, record, *node.field);
    return node.literal;
}

} // namespace

struct FilterEvaluator {
    static bool isNullLiteral(const Node& node) {
        return node.kind == Node::Literal && isNullValue(node.literal);
    }

    static QVariant read(DataSet& dataSet, DataRecord& record, const Field& field) {
        return dataSet.valueOfRecord(record, field);
    }

    // Walks the tree with two results only, true and false, and no third "unknown" one. So when A
    // is Null, "A = 5" is false and "NOT A = 5" is true.
    static bool eval(DataSet& dataSet, DataRecord& record, const Node& node) {
        switch (node.kind) {
        case Node::Or:
            return eval(dataSet, record, *node.left) || eval(dataSet, record, *node.right);
        case Node::And:
            return eval(dataSet, record, *node.left) && eval(dataSet, record, *node.right);
        case Node::Not:
            return !eval(dataSet, record, *node.left);
        case Node::IsNull: {
            const bool empty = ValueConvert::isEmpty(operandValue(dataSet, record, *node.left, &read));
            return node.negated ? !empty : empty;
        }
        case Node::Compare: {
            const QVariant a = operandValue(dataSet, record, *node.left, &read);
            const QVariant b = operandValue(dataSet, record, *node.right, &read);
            const bool aNull = ValueConvert::isEmpty(a);
            const bool bNull = ValueConvert::isEmpty(b);
            if (aNull || bNull) {
                // Only the NULL literal tests for Null ("x = NULL", "x <> NULL"); a Null value compared
                // with anything else is false, as in SQL.
                const bool nullLiteral = isNullLiteral(*node.left) || isNullLiteral(*node.right);
                if (!nullLiteral)
                    return false;
                // With A Null, "A = NULL" is true and "A <> NULL" is false; with A holding 5 the
                // two swap. Ordering against NULL is false either way.
                if (node.op == Node::Eq)
                    return aNull && bNull;
                if (node.op == Node::Ne)
                    return aNull != bNull;
                return false;
            }
            bool comparable = true;
            const int c = ValueConvert::compare(a, b, false, comparable);
            // Values that cannot be compared count as different, so only <> holds for them.
            if (!comparable)
                return node.op == Node::Ne;
            switch (node.op) {
            case Node::Eq:
                return c == 0;
            case Node::Ne:
                return c != 0;
            case Node::Lt:
                return c < 0;
            case Node::Gt:
                return c > 0;
            case Node::Le:
                return c <= 0;
            case Node::Ge:
                return c >= 0;
            }
            return false;
        }
        case Node::Literal:
        case Node::FieldRef: {
            // A bare operand is a condition by itself: it passes only if it converts to Boolean
            // and is true. Null and values that do not convert count as false.
            const QVariant v = operandValue(dataSet, record, node, &read);
            if (ValueConvert::isEmpty(v))
                return false;
            QVariant b;
            return ValueConvert::toStorage(v, FieldType::Boolean, b) && b.toBool();
        }
        }
        return false;
    }
};

bool FilterExpression::evaluate(DataSet& dataSet, DataRecord& record) const {
    if (!root_)
        return true;
    return FilterEvaluator::eval(dataSet, record, *root_);
}

} // namespace platform
