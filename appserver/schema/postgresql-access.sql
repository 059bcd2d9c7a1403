-- Access rules of client statements on PostgreSQL, run by "ptolvex-appserver --create-schema" right
-- after postgresql.sql, as the schema owner (a login role with CREATEROLE, not a superuser). A DBA
-- may run it by hand (psql -v ON_ERROR_STOP=1 -f postgresql-access.sql) as that owner; it can be
-- run again. The role names carry the prefix of the "roles" setting (default "ptolvex"); the server
-- replaces "ptolvex_" in the role names below with its own prefix.
--
--   ptolvex_cliente  LOGIN NOINHERIT: the client statements' connection logs in as it; it holds
--                    no privilege itself and switches per transaction (SET LOCAL ROLE) to one of:
--   ptolvex_lectura  SELECT on every table but gn_clave (password hashes: no access at all)
--   ptolvex_alta     ptolvex_lectura + INSERT  | on every table but the server's own: gn_clave,
--   ptolvex_cambio   ptolvex_lectura + UPDATE  | gn_usuar, gn_uempr, gn_uprog (users, companies,
--   ptolvex_baja     ptolvex_lectura + DELETE  | rights) and gn_cormt (numbering)
--   ptolvex_plan     all three, only to EXPLAIN a statement in a READ ONLY transaction
--
-- Row security: every table with a cod_empr column but gn_empre (the company master, read in the
-- log-in) shows and takes only rows of the companies the server wrote for the client's backend in
-- ptolvex_alcance; the owner is not subject to it (no FORCE), so the server's own statements are not.
-- Set the login role's password with ALTER ROLE ptolvex_cliente PASSWORD '...' and give it to the
-- server in PTOLVEX_CLIENT_PASSWORD (or let pg_hba.conf trust it on a local socket).

DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'ptolvex_lectura') THEN CREATE ROLE ptolvex_lectura NOLOGIN; END IF; IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'ptolvex_alta') THEN CREATE ROLE ptolvex_alta NOLOGIN; END IF; IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'ptolvex_cambio') THEN CREATE ROLE ptolvex_cambio NOLOGIN; END IF; IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'ptolvex_baja') THEN CREATE ROLE ptolvex_baja NOLOGIN; END IF; IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'ptolvex_plan') THEN CREATE ROLE ptolvex_plan NOLOGIN; END IF; IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'ptolvex_cliente') THEN CREATE ROLE ptolvex_cliente LOGIN NOINHERIT; END IF; END $$;

-- the companies each client backend may see, written only by the server (the owner)
CREATE TABLE IF NOT EXISTS ptolvex_alcance (
    pid INTEGER NOT NULL,
    cod_empr SMALLINT NOT NULL,
    PRIMARY KEY (pid, cod_empr)
);
-- the user each client backend speaks for (the author of the private notes it may see), also the server's
CREATE TABLE IF NOT EXISTS ptolvex_autor (
    pid INTEGER PRIMARY KEY,
    cod_usua VARCHAR(8) NOT NULL
);
CREATE OR REPLACE FUNCTION ptolvex_usuario() RETURNS VARCHAR LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$ SELECT cod_usua FROM public.ptolvex_autor WHERE pid = pg_backend_pid() $$;
REVOKE ALL ON FUNCTION ptolvex_usuario() FROM PUBLIC;
CREATE OR REPLACE FUNCTION ptolvex_empresas() RETURNS SETOF SMALLINT LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$ SELECT cod_empr FROM public.ptolvex_alcance WHERE pid = pg_backend_pid() $$;
REVOKE ALL ON FUNCTION ptolvex_empresas() FROM PUBLIC;

-- no temporary objects of a client's own; no table privileges but the ones below
DO $$ BEGIN EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', current_database()); END $$;
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC, ptolvex_lectura, ptolvex_alta, ptolvex_cambio, ptolvex_baja, ptolvex_plan, ptolvex_cliente;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO ptolvex_lectura;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO ptolvex_lectura;
DO $$ DECLARE t text; BEGIN FOR t IN SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() AND table_name IN ('gn_clave', 'ptolvex_alcance', 'ptolvex_autor') LOOP EXECUTE format('REVOKE SELECT ON %I FROM ptolvex_lectura', t); END LOOP; END $$;
GRANT EXECUTE ON FUNCTION ptolvex_empresas() TO ptolvex_lectura;
GRANT EXECUTE ON FUNCTION ptolvex_usuario() TO ptolvex_lectura;
GRANT INSERT ON ALL TABLES IN SCHEMA public TO ptolvex_alta;
GRANT UPDATE ON ALL TABLES IN SCHEMA public TO ptolvex_cambio;
GRANT DELETE ON ALL TABLES IN SCHEMA public TO ptolvex_baja;
DO $$ DECLARE t text; BEGIN FOR t IN SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() AND table_name IN ('gn_clave', 'gn_usuar', 'gn_uempr', 'gn_uprog', 'gn_cormt', 'ptolvex_alcance', 'ptolvex_autor') LOOP EXECUTE format('REVOKE INSERT, UPDATE, DELETE ON %I FROM ptolvex_alta, ptolvex_cambio, ptolvex_baja', t); END LOOP; END $$;
-- the audit row of a group update or delete is written inside the client's own transaction
DO $$ DECLARE t text; BEGIN FOR t IN SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = 'gn_logbo' LOOP EXECUTE format('GRANT INSERT ON %I TO ptolvex_cambio, ptolvex_baja', t); END LOOP; END $$;
GRANT ptolvex_lectura TO ptolvex_alta, ptolvex_cambio, ptolvex_baja;
GRANT ptolvex_alta, ptolvex_cambio, ptolvex_baja TO ptolvex_plan;
GRANT ptolvex_lectura, ptolvex_alta, ptolvex_cambio, ptolvex_baja, ptolvex_plan TO ptolvex_cliente;

-- row security on the company tables
DO $$ DECLARE t text; BEGIN FOR t IN SELECT c.table_name FROM information_schema.columns c JOIN information_schema.tables x ON x.table_schema = c.table_schema AND x.table_name = c.table_name AND x.table_type = 'BASE TABLE' WHERE c.table_schema = current_schema() AND c.column_name = 'cod_empr' AND c.table_name NOT IN ('gn_empre') AND c.table_name NOT LIKE 'ptolvex\_%' LOOP EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t); EXECUTE format('DROP POLICY IF EXISTS ptolvex_empresas ON %I', t); EXECUTE format('CREATE POLICY ptolvex_empresas ON %I USING (cod_empr IN (SELECT public.ptolvex_empresas())) WITH CHECK (cod_empr IN (SELECT public.ptolvex_empresas()))', t); END LOOP; END $$;

-- Private notes are their author's: a client statement sees and changes another user's notes only when
-- they are generic (TIP_ALER 'G').
DO $$ BEGIN IF EXISTS (SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = 'gn_notas') THEN ALTER TABLE gn_notas ENABLE ROW LEVEL SECURITY; DROP POLICY IF EXISTS ptolvex_notas ON gn_notas; CREATE POLICY ptolvex_notas ON gn_notas USING (tip_aler = 'G' OR upper(trim(usu_nota)) = upper(trim(public.ptolvex_usuario()))) WITH CHECK (tip_aler = 'G' OR upper(trim(usu_nota)) = upper(trim(public.ptolvex_usuario()))); END IF; END $$;
