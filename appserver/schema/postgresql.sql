-- Schema of the incapacity module's company database, PostgreSQL 15 dialect.
-- Every table and column here is read or written by a statement of the module or of its
-- application server. Texts are VARCHAR (no blank padding) so that both engines compare alike.
-- Date-times are TIMESTAMP, stored by the server as "yyyy-MM-dd HH:mm:ss".
-- Keep this file and postgresql.sql in step: they differ only in the binary type (BLOB / BYTEA).

-- Companies, users and their rights ---------------------------------------------------------

CREATE TABLE gn_empre (
    cod_empr SMALLINT NOT NULL,
    ini_empr VARCHAR(10),
    nom_empr VARCHAR(80),
    bmp_repo BYTEA,
    nit_empr VARCHAR(20),
    pai_empr SMALLINT,
    emp_defa VARCHAR(1),
    cod_difl SMALLINT,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr)
);

CREATE TABLE gn_usuar (
    cod_usua VARCHAR(8) NOT NULL,
    nom_usua VARCHAR(50),
    tip_usua VARCHAR(1),
    cod_empl DOUBLE PRECISION,
    usu_mbox VARCHAR(100),
    pas_mbox VARCHAR(100),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_usua)
);

-- Password hashes of the users, apart from the user list so that no client statement reads them.
CREATE TABLE gn_clave (
    cod_usua VARCHAR(8) NOT NULL,
    pas_usua VARCHAR(255) NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_usua)
);

CREATE TABLE gn_uempr (
    cod_usua VARCHAR(8) NOT NULL,
    cod_empr SMALLINT NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_usua, cod_empr)
);

CREATE TABLE gn_uprog (
    cod_usua VARCHAR(8) NOT NULL,
    cod_prog VARCHAR(20) NOT NULL,
    per_prog VARCHAR(9) NOT NULL,
    blo_acce VARCHAR(1),
    men_bloq VARCHAR(255),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_usua, cod_prog)
);

CREATE TABLE gn_reusc (
    cod_empr SMALLINT NOT NULL,
    cod_usua VARCHAR(8) NOT NULL,
    num_nive SMALLINT NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_usua, num_nive)
);

CREATE TABLE gn_progr (
    cod_prog VARCHAR(20) NOT NULL,
    nom_prog VARCHAR(80),
    rtf_help VARCHAR(255),
    rut_prog VARCHAR(255),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_prog)
);

CREATE TABLE gn_digif (
    cod_vari VARCHAR(8) NOT NULL,
    pai_vari SMALLINT NOT NULL,
    emp_vari SMALLINT NOT NULL,
    val_vari VARCHAR(255),
    tip_dato VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_vari, pai_vari, emp_vari)
);

CREATE TABLE gn_cormt (
    nom_tabl VARCHAR(8) NOT NULL,
    nom_camp VARCHAR(8) NOT NULL,
    ult_nume INTEGER NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (nom_tabl, nom_camp)
);

-- The audit log: the first eight columns are written by position and keep this order.
CREATE TABLE gn_logbo (
    ope_logb VARCHAR(1),
    usu_logb VARCHAR(8),
    fec_logb TIMESTAMP,
    tab_logb VARCHAR(10),
    det_logb TEXT,
    dip_logb VARCHAR(255),
    nmb_logb VARCHAR(64),
    cod_empl DOUBLE PRECISION
);
CREATE INDEX gn_logbo_fec ON gn_logbo (fec_logb);

CREATE TABLE gn_webse (
    cod_empr SMALLINT NOT NULL,
    tip_serv VARCHAR(1) NOT NULL,
    wes_urlu VARCHAR(255),
    wue_urlu VARCHAR(255),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, tip_serv)
);

-- Working calendar -------------------------------------------------------------------------

CREATE TABLE gn_calen (
    cod_empr SMALLINT NOT NULL,
    cod_tipc SMALLINT NOT NULL,
    ini_tipc VARCHAR(2) NOT NULL,
    fec_cale TIMESTAMP NOT NULL,
    ind_labo VARCHAR(1),
    tip_dias VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_tipc, ini_tipc, fec_cale)
);

-- Employees, posts and contracts -----------------------------------------------------------

CREATE TABLE bi_emple (
    cod_empr SMALLINT NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    ape_empl VARCHAR(30),
    nom_empl VARCHAR(30),
    cod_inte VARCHAR(15),
    tip_docu VARCHAR(2),
    sex_empl VARCHAR(1),
    nac_iona VARCHAR(20),
    fec_naci TIMESTAMP,
    est_civi VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl)
);

CREATE TABLE bi_cargo (
    cod_empr SMALLINT NOT NULL,
    cod_carg SMALLINT NOT NULL,
    nom_carg VARCHAR(50),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_carg)
);

CREATE TABLE nm_contr (
    cod_empr SMALLINT NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    nro_cont VARCHAR(12) NOT NULL,
    cod_gpro SMALLINT,
    cod_carg SMALLINT,
    cod_ccos SMALLINT,
    cod_cenp SMALLINT,
    cod_area SMALLINT,
    cod_tnom SMALLINT,
    tip_cont VARCHAR(2),
    tip_sala VARCHAR(2),
    for_pago VARCHAR(2),
    cod_arbo SMALLINT,
    ide_arbo VARCHAR(10),
    cod_niv1 VARCHAR(10),
    cod_niv2 VARCHAR(10),
    cod_niv3 VARCHAR(10),
    cod_niv4 VARCHAR(10),
    cod_niv5 VARCHAR(10),
    cod_niv6 VARCHAR(10),
    cod_niv7 VARCHAR(10),
    rmt_nive INTEGER,
    ind_acti VARCHAR(1),
    tip_remu VARCHAR(2),
    sue_basi DOUBLE PRECISION,
    con_fij1 DOUBLE PRECISION,
    con_fij2 DOUBLE PRECISION,
    con_fij3 DOUBLE PRECISION,
    fec_ingr TIMESTAMP,
    fec_cont TIMESTAMP,
    fec_deja TIMESTAMP,
    fec_revi TIMESTAMP,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, nro_cont)
);

CREATE TABLE nm_disrf (
    cod_empr SMALLINT NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    nro_cont VARCHAR(12) NOT NULL,
    por_rete DOUBLE PRECISION,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, nro_cont)
);

CREATE TABLE nm_cuent (
    cod_empr SMALLINT NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    nro_cont VARCHAR(12) NOT NULL,
    tip_enti VARCHAR(3) NOT NULL,
    cod_enti SMALLINT,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, nro_cont, tip_enti)
);

-- Pay groups, period parameters, periods -------------------------------------------------------

CREATE TABLE nm_gprot (
    cod_empr SMALLINT NOT NULL,
    cod_gpro SMALLINT NOT NULL,
    nom_gpro VARCHAR(50),
    cod_pare SMALLINT,
    cal_norm SMALLINT,
    ini_caln VARCHAR(2),
    cal_vaca SMALLINT,
    ini_calv VARCHAR(2),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_gpro)
);

CREATE TABLE nm_pares (
    cod_empr SMALLINT NOT NULL,
    cod_pare SMALLINT NOT NULL,
    nom_pare VARCHAR(50),
    tip_pago VARCHAR(1),
    max_hexp DOUBLE PRECISION,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_pare)
);

CREATE TABLE nm_passo (
    cod_empr SMALLINT NOT NULL,
    cod_gpro SMALLINT NOT NULL,
    des_di31 VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_gpro)
);

CREATE TABLE nm_perio (
    cod_empr SMALLINT NOT NULL,
    cod_pare SMALLINT NOT NULL,
    num_peri INTEGER NOT NULL,
    fec_desd TIMESTAMP,
    fec_hast TIMESTAMP,
    blo_nove VARCHAR(1),
    per_cier VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_pare, num_peri)
);

CREATE TABLE nm_pexus (
    cod_empr SMALLINT NOT NULL,
    cod_pare SMALLINT NOT NULL,
    fec_pdes TIMESTAMP NOT NULL,
    fec_phas TIMESTAMP,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_pare, fec_pdes)
);

CREATE TABLE nm_dpeus (
    cod_empr SMALLINT NOT NULL,
    cod_pare SMALLINT NOT NULL,
    fec_pdes TIMESTAMP NOT NULL,
    cod_usua VARCHAR(8) NOT NULL,
    fec_phas TIMESTAMP,
    fec_hast TIMESTAMP,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_pare, fec_pdes, cod_usua)
);

-- Company payroll parameters ----------------------------------------------------------------

CREATE TABLE nm_eparc (
    cod_empr SMALLINT NOT NULL,
    des_diin VARCHAR(1),
    inc_d31n VARCHAR(1),
    sal_mini DOUBLE PRECISION,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr)
);

CREATE TABLE nm_parco (
    cod_empr SMALLINT NOT NULL,
    cod_salu SMALLINT,
    cod_vact SMALLINT,
    cod_suel SMALLINT,
    cod_con1 SMALLINT,
    cod_con2 SMALLINT,
    cod_con3 SMALLINT,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr)
);

CREATE TABLE nm_parss (
    cod_empr SMALLINT NOT NULL,
    cod_prot SMALLINT NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_prot)
);

CREATE TABLE nm_pocof (
    cod_empr SMALLINT NOT NULL,
    con_fij4 SMALLINT,
    con_fij5 SMALLINT,
    con_fij6 SMALLINT,
    con_fij7 SMALLINT,
    con_fij8 SMALLINT,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr)
);

CREATE TABLE nm_benes (
    cod_empr SMALLINT NOT NULL,
    cod_gpro SMALLINT NOT NULL,
    cod_conc SMALLINT NOT NULL,
    cod_prot SMALLINT,
    cod_rang SMALLINT,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_gpro, cod_conc)
);

-- Concepts and incapacity parameters ---------------------------------------------------------

CREATE TABLE nm_conce (
    cod_empr SMALLINT NOT NULL,
    cod_conc SMALLINT NOT NULL,
    nom_conc VARCHAR(50),
    tip_conc VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_conc)
);

CREATE TABLE nm_uconc (
    cod_empr SMALLINT NOT NULL,
    cod_conc SMALLINT NOT NULL,
    cod_usua VARCHAR(8) NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_conc, cod_usua)
);

CREATE TABLE nm_painc (
    cod_empr SMALLINT NOT NULL,
    cod_conc SMALLINT NOT NULL,
    dia_empl SMALLINT,
    tip_inca VARCHAR(3),
    con_suel SMALLINT,
    con_fij1 SMALLINT,
    con_fij2 SMALLINT,
    con_fij3 SMALLINT,
    por_reco DOUBLE PRECISION,
    por_enti DOUBLE PRECISION,
    liq_serp VARCHAR(1),
    gen_unpa VARCHAR(1),
    con_fij4 SMALLINT,
    con_fij5 SMALLINT,
    con_fij6 SMALLINT,
    con_fij7 SMALLINT,
    con_fij8 SMALLINT,
    mes_ibca SMALLINT,
    lic_pate VARCHAR(1),
    res_atep VARCHAR(1),
    val_cale VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_conc)
);

CREATE TABLE nm_proto (
    cod_empr SMALLINT NOT NULL,
    cod_prot SMALLINT NOT NULL,
    cod_conc SMALLINT NOT NULL,
    inc_vari VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_prot, cod_conc)
);

-- Health and occupational-risk entities, providers, diagnoses, work accidents ---------------------

CREATE TABLE nm_entid (
    cod_empr SMALLINT NOT NULL,
    cod_enti SMALLINT NOT NULL,
    cod_sucu SMALLINT NOT NULL,
    nom_enti VARCHAR(50),
    tip_enti VARCHAR(3),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_enti, cod_sucu)
);

CREATE TABLE nm_coips (
    cod_empr SMALLINT NOT NULL,
    cod_coip VARCHAR(15) NOT NULL,
    nom_coip VARCHAR(100),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_coip)
);

CREATE TABLE so_codia (
    cod_empr SMALLINT NOT NULL,
    cod_diag VARCHAR(12) NOT NULL,
    nom_diag VARCHAR(100),
    gru_enfe VARCHAR(12),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_diag)
);

CREATE TABLE so_epact (
    cod_empr SMALLINT NOT NULL,
    rmt_acci INTEGER NOT NULL,
    cod_empl DOUBLE PRECISION,
    nro_cont VARCHAR(12),
    num_form VARCHAR(20),
    fec_atep TIMESTAMP,
    est_regi VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, rmt_acci)
);

CREATE TABLE so_inarp (
    cod_empr SMALLINT NOT NULL,
    num_reso VARCHAR(20) NOT NULL,
    rmt_acci INTEGER,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, num_reso)
);

-- Incapacities ------------------------------------------------------------------------------

CREATE TABLE nm_incap (
    cod_empr SMALLINT NOT NULL,
    rmt_inca INTEGER NOT NULL,
    rmt_dias INTEGER,
    cod_empl DOUBLE PRECISION NOT NULL,
    nro_cont VARCHAR(12) NOT NULL,
    cod_conc SMALLINT,
    ind_prga VARCHAR(1),
    ind_pago VARCHAR(1) NOT NULL,
    num_reso VARCHAR(20),
    num_inpr VARCHAR(20),
    num_dias DOUBLE PRECISION,
    num_diat DOUBLE PRECISION,
    tip_inca VARCHAR(3),
    fec_desd TIMESTAMP,
    fec_hast TIMESTAMP,
    bas_liqu DOUBLE PRECISION NOT NULL,
    val_inca DOUBLE PRECISION NOT NULL,
    cod_enti SMALLINT,
    cod_diag SMALLINT,
    fec_inic TIMESTAMP,
    fec_radi TIMESTAMP,
    num_radi VARCHAR(10),
    des_di31 VARCHAR(1),
    liq_100p VARCHAR(1),
    obs_erva VARCHAR(255),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    cod_diar VARCHAR(12),
    ind_irec VARCHAR(1),
    num_irec VARCHAR(20),
    gru_enfe VARCHAR(12),
    sus_patr VARCHAR(1),
    cod_coip VARCHAR(15),
    cas_cont INTEGER,
    est_inca VARCHAR(1),
    PRIMARY KEY (cod_empr, rmt_inca)
);
CREATE INDEX nm_incap_empl ON nm_incap (cod_empr, cod_empl, nro_cont, fec_desd);

-- Payroll days, absences, novelties, accumulations (written by payroll, read here) -------------

CREATE TABLE nm_diasn (
    cod_empr SMALLINT NOT NULL,
    rmt_dias INTEGER NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    nro_cont VARCHAR(12) NOT NULL,
    cod_conc SMALLINT,
    fec_desd TIMESTAMP,
    fec_hast TIMESTAMP,
    num_dias DOUBLE PRECISION,
    dia_real DOUBLE PRECISION,
    num_hora DOUBLE PRECISION,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, rmt_dias)
);
CREATE INDEX nm_diasn_empl ON nm_diasn (cod_empr, cod_empl, nro_cont, fec_hast);

CREATE TABLE nm_ausen (
    cod_empr SMALLINT NOT NULL,
    rmt_dias INTEGER NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    nro_cont VARCHAR(12) NOT NULL,
    cod_conc SMALLINT,
    fec_desd TIMESTAMP,
    fec_hast TIMESTAMP,
    can_ause DOUBLE PRECISION,
    dia_real DOUBLE PRECISION,
    num_hora DOUBLE PRECISION,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, rmt_dias)
);

CREATE TABLE nm_noved (
    cod_empr SMALLINT NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    nro_cont VARCHAR(12) NOT NULL,
    cod_conc SMALLINT NOT NULL,
    sec_conc INTEGER NOT NULL,
    fec_nove TIMESTAMP,
    val_nove DOUBLE PRECISION,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, nro_cont, cod_conc, sec_conc)
);

CREATE TABLE nm_autol (
    cod_empr SMALLINT NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    fec_proc TIMESTAMP NOT NULL,
    tip_plan VARCHAR(1) NOT NULL,
    ige_nove VARCHAR(1),
    ima_nove VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, fec_proc, tip_plan)
);

CREATE TABLE nm_vacac (
    cod_empr SMALLINT NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    nro_cont VARCHAR(12) NOT NULL,
    fec_dis1 TIMESTAMP NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, nro_cont, fec_dis1)
);

CREATE TABLE nm_aplva (
    cod_empr SMALLINT NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    nro_cont VARCHAR(12) NOT NULL,
    sec_aplv INTEGER NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, nro_cont, sec_aplv)
);

CREATE TABLE nm_acumu (
    cod_empr SMALLINT NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    nro_cont VARCHAR(12) NOT NULL,
    cod_conc SMALLINT NOT NULL,
    fec_acum TIMESTAMP NOT NULL,
    can_acum DOUBLE PRECISION,
    val_acum DOUBLE PRECISION,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, nro_cont, cod_conc, fec_acum)
);

CREATE TABLE nm_preno (
    cod_empr SMALLINT NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    nro_cont VARCHAR(12) NOT NULL,
    cod_conc SMALLINT NOT NULL,
    fec_acum TIMESTAMP NOT NULL,
    val_acum DOUBLE PRECISION,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, nro_cont, cod_conc, fec_acum)
);

CREATE TABLE nm_hocof (
    cod_empr SMALLINT NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    nro_cont VARCHAR(12) NOT NULL,
    num_conc SMALLINT NOT NULL,
    fec_nove TIMESTAMP NOT NULL,
    val_conc DOUBLE PRECISION,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_empl, nro_cont, num_conc, fec_nove)
);

-- Notes and alerts -----------------------------------------------------------------------------

CREATE TABLE gn_notas (
    for_nota VARCHAR(20) NOT NULL,
    rmt_nota INTEGER NOT NULL,
    cam_nota VARCHAR(8),
    con_camp VARCHAR(255),
    ale_nota VARCHAR(1),
    tip_aler VARCHAR(1),
    fec_aler TIMESTAMP,
    cum_aler VARCHAR(1),
    tem_nota VARCHAR(50),
    pri_aler VARCHAR(1),
    cor_aler VARCHAR(1),
    usu_nota VARCHAR(8),
    usu_alte VARCHAR(8),
    fec_nota TIMESTAMP,
    des_not1 VARCHAR(50),
    des_not2 VARCHAR(50),
    des_not3 VARCHAR(50),
    des_not4 VARCHAR(50),
    des_not5 VARCHAR(50),
    mos_nota VARCHAR(1),
    lit_nota TEXT,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (for_nota, rmt_nota)
);

CREATE TABLE gn_conot (
    for_nota VARCHAR(20) NOT NULL,
    rmt_nota INTEGER NOT NULL,
    cod_empr SMALLINT NOT NULL,
    cod_empl DOUBLE PRECISION NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (for_nota, rmt_nota, cod_empr, cod_empl)
);

CREATE TABLE gn_nfile (
    for_nota VARCHAR(20) NOT NULL,
    rmt_nota INTEGER NOT NULL,
    rut_file VARCHAR(250) NOT NULL,
    des_file VARCHAR(255),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (for_nota, rmt_nota, rut_file)
);

CREATE TABLE gn_corno (
    cod_empr SMALLINT NOT NULL,
    cod_prog VARCHAR(20) NOT NULL,
    tip_mail VARCHAR(1) NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_prog, tip_mail)
);

-- Organisation trees -----------------------------------------------------------------------------

CREATE TABLE gn_arbol (
    cod_empr SMALLINT NOT NULL,
    cod_arbo SMALLINT NOT NULL,
    ide_arbo VARCHAR(10) NOT NULL,
    nom_arbo VARCHAR(50),
    can_nive SMALLINT,
    cap_fija VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_arbo, ide_arbo)
);

CREATE TABLE gn_anive (
    cod_empr SMALLINT NOT NULL,
    cod_arbo SMALLINT NOT NULL,
    ide_arbo VARCHAR(10) NOT NULL,
    rmt_aniv INTEGER NOT NULL,
    rmt_ante INTEGER,
    num_nive SMALLINT,
    cod_nive VARCHAR(10),
    ide_nive VARCHAR(10),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, rmt_aniv)
);

CREATE TABLE gn_nivel (
    cod_empr SMALLINT NOT NULL,
    cod_arbo SMALLINT NOT NULL,
    ide_arbo VARCHAR(10) NOT NULL,
    num_nive SMALLINT NOT NULL,
    cod_nive VARCHAR(10) NOT NULL,
    ide_nive VARCHAR(10) NOT NULL,
    nom_nive VARCHAR(90),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, cod_arbo, ide_arbo, num_nive, cod_nive, ide_nive)
);

-- Reports, graphs, Word merges and rules of a program ---------------------------------------------

CREATE TABLE gn_drepo (
    for_drep VARCHAR(20) NOT NULL,
    rmt_drep INTEGER NOT NULL,
    nom_drep VARCHAR(80),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (for_drep, rmt_drep)
);

CREATE TABLE gn_dgraf (
    for_dgra VARCHAR(20) NOT NULL,
    rmt_dgra INTEGER NOT NULL,
    nom_dgra VARCHAR(80),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (for_dgra, rmt_dgra)
);

CREATE TABLE gn_cword (
    for_cwor VARCHAR(20) NOT NULL,
    rmt_cwor INTEGER NOT NULL,
    nom_cwor VARCHAR(80),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (for_cwor, rmt_cwor)
);

CREATE TABLE gn_regla (
    for_regl VARCHAR(20) NOT NULL,
    rmt_regl INTEGER NOT NULL,
    nom_regl VARCHAR(80),
    ind_acti VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (for_regl, rmt_regl)
);

CREATE TABLE gn_archi (
    cod_empr SMALLINT NOT NULL,
    rmt_arch INTEGER NOT NULL,
    cod_empl DOUBLE PRECISION,
    cod_prog VARCHAR(20),
    nom_prar VARCHAR(255),
    nom_arch VARCHAR(255),
    rmt_regi INTEGER,
    cod_modu VARCHAR(4),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_empr, rmt_arch)
);

-- Workflow ---------------------------------------------------------------------------------------

CREATE TABLE wf_nfluj (
    cod_fluj INTEGER NOT NULL,
    nom_fluj VARCHAR(80),
    reg_exis VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_fluj)
);

CREATE TABLE wf_nproc (
    cod_fluj INTEGER NOT NULL,
    cod_proc INTEGER NOT NULL,
    nom_proc VARCHAR(80),
    cod_tdoc INTEGER,
    ver_file VARCHAR(1),
    lec_file VARCHAR(1),
    car_file VARCHAR(1),
    eli_file VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_fluj, cod_proc)
);

CREATE TABLE wf_ntran (
    cod_fluj INTEGER NOT NULL,
    cod_proo INTEGER NOT NULL,
    cod_prod INTEGER NOT NULL,
    tip_tran VARCHAR(1),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_fluj, cod_proo, cod_prod)
);

CREATE TABLE wf_ntare (
    cas_cont INTEGER NOT NULL,
    cod_fluj INTEGER,
    cod_proc INTEGER,
    cod_empl DOUBLE PRECISION,
    obs_erva VARCHAR(255),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cas_cont)
);

CREATE TABLE wf_npcam (
    cod_fluj INTEGER NOT NULL,
    cod_proc INTEGER NOT NULL,
    cod_camp VARCHAR(30) NOT NULL,
    mod_dato VARCHAR(1),
    cal_vrmt VARCHAR(1),
    cam_vrmt VARCHAR(255),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_fluj, cod_proc, cod_camp)
);

CREATE TABLE wf_ntreg (
    cod_fluj INTEGER NOT NULL,
    cod_proo INTEGER NOT NULL,
    cod_prod INTEGER NOT NULL,
    cod_camp VARCHAR(30) NOT NULL,
    tip_valo VARCHAR(1),
    val_valo VARCHAR(255),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_fluj, cod_proo, cod_prod, cod_camp)
);

CREATE TABLE wf_ntarx (
    cas_cont INTEGER NOT NULL,
    cas_depe INTEGER NOT NULL,
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cas_cont, cas_depe)
);

CREATE TABLE wf_nppva (
    cod_fluj INTEGER NOT NULL,
    cod_proc INTEGER NOT NULL,
    cod_vali VARCHAR(20) NOT NULL,
    men_vali VARCHAR(255),
    act_usua VARCHAR(8),
    act_hora TIMESTAMP,
    act_esta VARCHAR(1),
    PRIMARY KEY (cod_fluj, cod_proc, cod_vali)
);
