// The consumer's own library; what it holds does not matter, only that it
// links ormeca and is exported.
int consumer_support_version()
{
    return 1;
}
