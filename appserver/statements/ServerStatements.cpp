/*
 * Builds the SQL text of each server-held statement; nothing here runs a query or keeps state.
 * Values enter only as named parameters, so each text is the same on every call. The notes list
 * and its count share one condition, so both select the same rows.
 */
#include "appserver/statements/ServerStatements.h"

namespace appserver {

QString ServerStatements::diasAtep() {
    // Two half-open ranges cover both date orders, and at most one can match: dates 10 and 13 in
    // either order give days 10, 11 and 12, less the non-working ones. Equal dates give no row.
    return QStringLiteral(
        "SELECT c.fec_cale AS FEC_CALE "
        "FROM nm_contr b, nm_gprot g, gn_calen c "
        "WHERE b.cod_empr = :PSM_COD_EMPR AND b.cod_empl = :PFL_COD_EMPL AND b.nro_cont = :PST_NRO_CONT "
        "AND g.cod_empr = b.cod_empr AND g.cod_gpro = b.cod_gpro "
        "AND c.cod_empr = b.cod_empr AND c.cod_tipc = g.cal_norm AND c.ini_tipc = g.ini_caln "
        "AND c.ind_labo = 'S' "
        "AND ((c.fec_cale >= :PDT_FEC_INIC AND c.fec_cale < :PDT_FEC_FINA) "
        "  OR (c.fec_cale >= :PDT_FEC_FINA AND c.fec_cale < :PDT_FEC_INIC)) "
        "ORDER BY c.fec_cale");
}

QString ServerStatements::incap() {
    return QStringLiteral(
        "SELECT * FROM nm_incap "
        "WHERE cod_empr = :P_COD_EMPR AND cod_empl = :P_COD_EMPL AND nro_cont = :P_NRO_CONT "
        "ORDER BY fec_desd");
}

QString ServerStatements::datosCorreo() {
    return QStringLiteral(
        "SELECT cod_usua, nom_usua, usu_mbox FROM gn_usuar WHERE UPPER(cod_usua) = UPPER(:P_COD_USUA)");
}

QString ServerStatements::nmPexu() {
    return QStringLiteral("SELECT cod_empr, cod_pare, fec_pdes, fec_phas FROM nm_pexus "
                          "WHERE cod_empr = :P_COD_EMPR ORDER BY cod_pare, fec_pdes");
}

namespace {
QString notesCondition() {
    // The outer parentheses keep the mode ORs from bypassing the form and user tests. When no mode
    // parameter holds its letter, no note is selected.
    return QStringLiteral("WHERE UPPER(for_nota) = UPPER(:P_FOR_NOTA) "
                          "AND (UPPER(usu_nota) = UPPER(:P_USU_NOTA) OR tip_aler = 'G') "
                          "AND ((:P_MODO1 = 'F' AND cam_nota IS NULL) "
                          "  OR (:P_MODO2 = 'C' AND UPPER(cam_nota) = UPPER(:P_CAM_NOTA) AND UPPER(con_camp) "
                          "= UPPER(:P_CON_CAMP)) "
                          "  OR (:P_MODO3 = 'N' AND rmt_nota = :P_RMT_NOTA))");
}
} // namespace

QString ServerStatements::notesList() {
    return QStringLiteral("SELECT * FROM gn_notas ") + notesCondition() +
           QStringLiteral(" ORDER BY rmt_nota");
}

QString ServerStatements::notesCount() {
    // COUNT skips nulls, but the condition already drops notes whose for_nota is null.
    return QStringLiteral("SELECT COUNT(for_nota) AS CUENTA FROM gn_notas ") + notesCondition();
}

QString ServerStatements::borrar() {
    return QStringLiteral("SELECT * FROM nm_incap WHERE cod_empr = :P_COD_EMPR AND rmt_inca = :P_RMT_INCA");
}

} // namespace appserver
