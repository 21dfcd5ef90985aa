// Backup and restore tests.
