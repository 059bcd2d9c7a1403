// The wire contract between the client connection (RemoteServer) and the application server.
//
// Rules of use: every call is an HTTP/1.1 POST of a JSON object to the path below, answered with
// status 200 and a JSON object, or with an error status and the error object. A call not listed
// here does not exist. Every call except `open` carries the session token in the header
// `X-Session-Token`; without a valid one the server answers 401 "sesion". The body of a request is
// at most kMaxRequestBytes. Loose values (method arguments, parameters, delta values, assigned
// values) use the tagged encoding of ValueCodec; record rows use the compact per-field-type encoding
// of RecordCodec (the field types travel first, in the metadata).
//
//   call      path          request fields                                  reply fields
//   open      /v1/open      program, classId                                token, server, version
//   records   /v1/records   provider, commandText, params[{name,type,dir,value}]
//                                                                           fields[{name,type,size,required,
//                                                                             readOnly,flags,origin}],
//                                                                           keyFields[], rows[[..]]
//                                                                           then "\n" and the trailer
//   apply     /v1/apply     provider, commandText, maxErrors,               errorCount,
//                           delta{table,fields[..],keyFields[], errors[{index,code,message,detail,
//                             records[{kind,old[],new[]}]}                     current{column:value}}],
//                                                                           assigned[{index,values{name:value}}]
//   call      /v1/call      method, args[]                                  result, args[] (by reference)
//   put       /v1/put       name, value                                     (empty object)
//   close     /v1/close     (nothing)                                       (empty object)
//
//   error reply (any status but 200): {"error": {"code": "...", "message": "<Spanish text>",
//                                                 "detail": "<technical detail, never the user text>"}}
//
// Records: the reply of a 200 is the packet (RecordWriter: it holds no line feed), then a line feed,
// then the trailer, one JSON object: {"end":{"rows":N}} when every row was written (N rows), or the
// error object {"error":{code,message,detail}} when the statement failed after the first bytes went.
// A large reply is sent as the engine yields its rows (chunked transfer encoding; a small one keeps
// Content-Length), so the status 200 comes before the outcome is known: the client takes the packet
// only when its trailer says "end" with the rows it read; a reply that ends without a trailer (the
// connection closed, the server stopped) is a lost connection, never a shorter packet.
//
// Apply: one transaction; a record that fails is reported and not written; when more records fail
// than maxErrors (0 or more; -1 means no limit) the whole apply is rolled back and the errors so far
// are answered (errorCount > maxErrors tells the client nothing was written).
// Before writing, the server refuses the whole apply when a record may not be applied: "permiso"
// for a kind the session's rights string does not allow, a row of a company that is not the
// user's (old or new value), or a DtsPTemporal write outside its log tables or other than an
// insert; "solicitud" for a missing original (see below) or an integer that is not one.
// A delta carries only the fields its records need (RemoteServer sends the keys and the fields a
// record carries a value of, to keep one-field edits small); the server maps fields to columns by
// name. In a "modify" record the client may send unassigned ({"u":0}) for the original value of any
// field that is neither a key nor changed; keys and changed columns always carry their originals.
// A "delete" is checked against the originals it carries (registro_cambiado when the row changed).
// The fields of a delta need only name, type and flags. An error's `current` is the row as it is
// now, every column of the table by name ({} when it is gone); the client maps it onto its own
// fields by name. Both sides write and read the apply call as a stream (DeltaCodec), so the order
// of members is free but each object is one JSON object (the last of a repeated name counts).
// Every integer of the protocol (flags, size, maxErrors, errorCount, index,
// {"i":n}) is a JSON integer in range: a float, even 3.0, is refused (WireInteger).
// `kind` of a delta record is "modify", "insert" or "delete"; `type` is fieldTypeName() of the
// field type; `flags` the ProviderFlags bits; `dir` "in", "out" or "inout".
#pragma once

#include <cstddef>

namespace platform::protocol {

//! Version of this contract; the server answers it in `open`.
inline constexpr int kVersion = 1;

//! Paths of the calls.
inline constexpr const char* kPathOpen = "/v1/open";
inline constexpr const char* kPathRecords = "/v1/records";
inline constexpr const char* kPathApply = "/v1/apply";
inline constexpr const char* kPathCall = "/v1/call";
inline constexpr const char* kPathPut = "/v1/put";
inline constexpr const char* kPathClose = "/v1/close";

//! The header that carries the session token.
inline constexpr const char* kTokenHeader = "X-Session-Token";
//! The content type of every body.
inline constexpr const char* kContentType = "application/json";
//! Ends the packet of a records reply; the trailer object follows it (see Records above).
inline constexpr char kTrailerSeparator = '\n';
//! Largest request body the server accepts (deltas of a few thousand rows fit well below it).
inline constexpr std::size_t kMaxRequestBytes = 16u * 1024u * 1024u;

//! Stable error codes of error replies and per-record apply errors.
namespace code {
inline constexpr const char* kBadRequest = "solicitud";      //!< malformed JSON or wrong value types
inline constexpr const char* kTooLarge = "tamano";           //!< body over kMaxRequestBytes
inline constexpr const char* kUnknownCall = "llamada";       //!< path not in this contract
inline constexpr const char* kSession = "sesion";            //!< token missing, unknown or expired
inline constexpr const char* kIdentity = "identidad";        //!< server identity not served
inline constexpr const char* kUnknownProvider = "proveedor"; //!< provider not registered
inline constexpr const char* kUnknownMethod = "metodo";      //!< method not registered
inline constexpr const char* kUnknownProperty = "propiedad"; //!< property not one of the eight
inline constexpr const char* kStatement = "sentencia";       //!< statement refused (batch, write, ...)
inline constexpr const char* kParameter = "parametro";       //!< a parameter is missing or unassigned
inline constexpr const char* kDatabase = "basedatos";        //!< the database failed
inline constexpr const char* kMethod = "ejecucion";          //!< a method failed with its own text
inline constexpr const char* kRights = "permiso";            //!< the session may not do this
inline constexpr const char* kInternal = "interno";          //!< anything else on the server
// per-record apply errors
inline constexpr const char* kRecordNotFound = "registro_no_existe"; //!< UPDATE/DELETE found no row
inline constexpr const char* kRecordChanged = "registro_cambiado";   //!< another user changed the row
inline constexpr const char* kRecordRejected = "registro_rechazado"; //!< the database refused the row
} // namespace code

} // namespace platform::protocol
