/*
 * Describes the browser tools to the team's members, builds the JavaScript that clicks, types or
 * runs a member's code in a page, and turns what comes back into a reply. Text from a member
 * enters a script through jsLiteral, which keeps it a string whatever it contains. The click and
 * type scripts report a failure as text beginning with "ERROR: ", and scriptReply recognises that
 * prefix, so the two sides must keep the same wording.
 */
#include "team/browser/TeamBrowserTools.h"

#include "team/browser/TeamBrowser.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The description is left out when empty, so a field such as text in browser_type carries its type
// alone.
QJsonObject argumentSchema(const QString &type, const QString &description = QString())
{
    QJsonObject p{{QStringLiteral("type"), type}};
    if (!description.isEmpty())
        p.insert(QStringLiteral("description"), description);
    return p;
}

// Arguments not named in required are optional to the caller. With none required the key is left
// out altogether, as for browser_look.
QJsonObject tool(const QString &name, const QString &description, const QJsonObject &properties,
                 const QStringList &required = {})
{
    QJsonObject schema{{QStringLiteral("type"), QStringLiteral("object")}, {QStringLiteral("properties"), properties}};
    if (!required.isEmpty())
        schema.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("description"), description}, {QStringLiteral("inputSchema"), schema}};
}

} // namespace

const QJsonArray &TeamBrowserTools::toolList()
{
    // Built at the first call and shared from then on. TeamBrowserPolicy compares these names as
    // text: a tool renamed here alone would no longer match there, and browser_open, for one,
    // would be judged by the page on show instead of its url.
    static const QJsonArray tools{
        tool(QStringLiteral("browser_open"),
             QStringLiteral("Open a page in the browser panel beside the chat (the person sees it). Use it to check what you "
                            "built (http://localhost:3000, a file path) or to read a site. Returns when it has loaded, with "
                            "the page's title."),
             {{QStringLiteral("url"), argumentSchema(QStringLiteral("string"), QStringLiteral("An address, localhost:port or a file path."))}},
             {QStringLiteral("url")}),
        tool(QStringLiteral("browser_look"),
             QStringLiteral("Look at the page in the browser panel: saves a screenshot (read the returned PNG path to see it) "
                            "and returns the page's address, title and visible text."),
             {}),
        tool(QStringLiteral("browser_click"),
             QStringLiteral("Click something on the page: a CSS selector, or the visible text of a link or button."),
             {{QStringLiteral("target"), argumentSchema(QStringLiteral("string"), QStringLiteral("A CSS selector or the words on it."))}},
             {QStringLiteral("target")}),
        tool(QStringLiteral("browser_type"),
             QStringLiteral("Type into a field on the page (CSS selector), optionally pressing Return after."),
             {{QStringLiteral("target"), argumentSchema(QStringLiteral("string"), QStringLiteral("A CSS selector for the field."))},
              {QStringLiteral("text"), argumentSchema(QStringLiteral("string"))},
              {QStringLiteral("submit"), argumentSchema(QStringLiteral("boolean"), QStringLiteral("Press Return after typing."))}},
             {QStringLiteral("target"), QStringLiteral("text")}),
        tool(QStringLiteral("browser_downloads"),
             QStringLiteral("The files downloaded in the browser panel (a click on a site's Download button saves the file "
                            "into the project's downloads folder): each one's state (downloading, done, failed) and full path."),
             {}),
        tool(QStringLiteral("browser_tabs"),
             QStringLiteral("The browser panel's tabs: list them, open a new one (with a url), switch to one or close one (by "
                            "its number from the list). The other browser tools act on the active tab."),
             {{QStringLiteral("action"),
               QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                           {QStringLiteral("enum"), QJsonArray{QStringLiteral("list"), QStringLiteral("new"), QStringLiteral("switch"),
                                                               QStringLiteral("close")}}}},
              {QStringLiteral("url"), argumentSchema(QStringLiteral("string"), QStringLiteral("For new: the address."))},
              {QStringLiteral("tab"), argumentSchema(QStringLiteral("integer"), QStringLiteral("For switch / close: its number from the list."))}},
             {QStringLiteral("action")}),
        tool(QStringLiteral("browser_js"),
             QStringLiteral("Run JavaScript in the page and get the result (as text). For checks the other tools can't do."),
             {{QStringLiteral("code"), argumentSchema(QStringLiteral("string"))}}, {QStringLiteral("code")}),
    };
    return tools;
}

// The code travels as a string literal, so its quotes and brackets cannot break the wrapper, and a
// syntax error is thrown by eval inside the try, where it is caught. "1 + 1" gives {value: 2};
// "throw 5" gives {error: "5"}.
QString TeamBrowserTools::wrappedScript(const QString &code)
{
    // Indirect eval runs the code as a script of its own at the page's top level, statements
    // and all, and gives its last value, as a plain evaluation would.
    return QStringLiteral("(() => { try { return { value: (0, eval)(") + jsLiteral(code)
           + QStringLiteral(") }; } catch (e) { return { error: String(e) }; } })()");
}

// The second part of the pair is true for a failure. A given error wins over any result.
std::pair<QString, bool> TeamBrowserTools::scriptReply(const QVariant &result, const std::optional<QString> &error)
{
    if (error)
        return {QStringLiteral("The page said: ") + *error, true};
    QString text;
    switch (result.typeId()) {
    // A script that ends without a value, or with null, still gets an answer, so the member can
    // tell it ran.
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        text = QStringLiteral("Done.");
        break;
    case QMetaType::QString:
        text = result.toString();
        break;
    case QMetaType::Bool:
        // A boolean is told as 1 or 0, not as true or false.
        text = result.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        // Lists and maps go out as compact JSON, since QVariant has no plain text for them and
        // toString would give an empty reply.
        text = QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(result.toList())).toJson(QJsonDocument::Compact));
        break;
    case QMetaType::QVariantMap:
        text = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(result.toMap())).toJson(QJsonDocument::Compact));
        break;
    // Numbers land here and become their plain text.
    default:
        text = result.isNull() ? QStringLiteral("Done.") : result.toString();
        break;
    }
    // The 7 is the length of "ERROR: ", so the member reads the message without the prefix. The
    // test looks at the text alone, so a script value that begins this way is reported as a
    // failure too.
    if (text.startsWith(QStringLiteral("ERROR: ")))
        return {text.mid(7), true};
    return {TeamBrowser::firstCharacters(text, pageTextLimit), false};
}

// JSON does the escaping: the text is put into a one-item array and the outer brackets are cut
// off. For say "hi" the array is ["say \"hi\""], and what remains is "say \"hi\"", quotes
// included, so callers add none of their own.
QString TeamBrowserTools::jsLiteral(const QString &text)
{
    const QByteArray encoded = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Without both brackets there is nothing to cut; an empty literal keeps the script around it
    // well formed.
    if (encoded.size() < 2)
        return QStringLiteral("\"\"");
    // JSON leaves the line and paragraph separators bare; older script engines end a string there.
    return QString::fromUtf8(encoded.mid(1, encoded.size() - 2))
        .replace(QChar(0x2028), QStringLiteral("\\u2028"))
        .replace(QChar(0x2029), QStringLiteral("\\u2029"));
}

// Tries the target as a CSS selector first. Words such as "Buy now!" are no valid selector and
// make querySelector throw, so that is caught and the search goes on by label. An exact label
// beats a partial one: "Save" picks the Save button even when "Save as" comes earlier on the page.
// Case and outer spaces do not count. The reply is the label of what was clicked, cut to 80
// characters.
QString TeamBrowserTools::clickScript(const QString &target)
{
    return QStringLiteral("(() => { const t = ") + jsLiteral(target) + QStringLiteral(R"(;
let el = null;
try { el = document.querySelector(t); } catch (e) { el = null; }
if (!el) {
  const want = t.trim().toLowerCase();
  const all = Array.from(document.querySelectorAll('a,button,[role=button],input[type=submit],input[type=button],label,summary'));
  const label = (c) => (c.innerText || c.value || '').trim().toLowerCase();
  el = all.find((c) => label(c) === want) || all.find((c) => label(c).includes(want)) || null;
}
if (!el) return 'ERROR: Nothing on the page matches ' + t;
el.scrollIntoView({block: 'center'});
el.click();
return (el.innerText || el.value || el.tagName || '').trim().slice(0, 80);
})())");
}

// Replaces the field's whole value. It goes through the setter on the element's prototype because
// frameworks such as React put their own on the element and would otherwise miss the change; the
// input and change events then tell the page. A key event made by a script does not submit a form
// by itself, so the form is submitted explicitly, preferably with requestSubmit, which validates
// and fires the submit event where submit does not.
QString TeamBrowserTools::typeScript(const QString &target, const QString &text, bool submit)
{
    // The pieces are joined, not filled in through arg, so a percent sign in the typed text stays
    // as it is.
    return QStringLiteral("(() => { const t = ") + jsLiteral(target) + QStringLiteral("; const v = ") + jsLiteral(text)
           + QStringLiteral("; const submit = ") + (submit ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(R"(;
let el = null;
try { el = document.querySelector(t); } catch (e) { el = null; }
if (!el) return 'ERROR: No field matches ' + t;
el.focus();
const d = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(el), 'value');
if (d && d.set) d.set.call(el, v); else el.value = v;
el.dispatchEvent(new Event('input', {bubbles: true}));
el.dispatchEvent(new Event('change', {bubbles: true}));
if (submit) {
  el.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));
  if (el.form) { if (el.form.requestSubmit) el.form.requestSubmit(); else el.form.submit(); }
}
return 'Typed into ' + (el.name || el.id || el.tagName);
})())");
}

